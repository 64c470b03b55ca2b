// Programs and documents, module and version, numbers and the scramblers of YUtils.
#include "YUtils.h"

#include "YConsts.h"
#include "platform/uiservices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>

namespace zv {

// Programs and documents

namespace {

// The program FileName names: an executable file, or a bare name found on the search path;
// empty for anything else.
QString ProgramPath(const QString &FileName) {
    // A name without a slash is looked up only on the search path, so a file of that name in the
    // current folder is not run; when none is found, the empty answer sends the name on to
    // OpenDocument.
    if (!FileName.contains(u'/'))
        return QStandardPaths::findExecutable(FileName);
    // A name with a slash is taken as it stands, relative to the current folder; a folder or a
    // file without execute permission gives empty, so a text file is opened as a document rather
    // than run.
    const QFileInfo File(FileName);
    return File.isFile() && File.isExecutable() ? File.absoluteFilePath() : QString();
}

bool OpenDocument(const QString &FileName) {
    const QFileInfo File(FileName);
    if (File.isFile())
        return UIServices().OpenUrl(QUrl::fromLocalFile(File.absoluteFilePath()));
    const QUrl Url(FileName);
    // Anything that is not an existing file must parse as a URL with a scheme of two characters or
    // more; a bare missing name such as "notes.txt" has no scheme and gives false.
    return Url.isValid() && Url.scheme().size() > 1 && UIServices().OpenUrl(Url);
}

} // namespace

bool RunProgramEx(const QString &FileName, const QString &Parameters, const QString &Folder, int,
                  bool Wait) {
    // A name that is no program goes to OpenDocument, and its answer is the result, so Parameters,
    // Folder and Wait play no part for documents.
    const QString Program = ProgramPath(FileName);
    if (Program.isEmpty())
        return OpenDocument(FileName);
    // Parameters are split like a command line, with double quotes grouping: -o "my file" gives
    // the two arguments -o and my file.
    const QStringList Arguments = QProcess::splitCommand(Parameters);
    if (!Wait)
        return QProcess::startDetached(Program, Arguments, Folder);
    QProcess Process;
    Process.setProgram(Program);
    Process.setArguments(Arguments);
    Process.setWorkingDirectory(Folder);
    Process.start();
    if (!Process.waitForStarted())
        return false;
    // Each turn waits at most 50 ms for the end, then runs pending events, so the windows stay
    // responsive. The exit code is not looked at: a program that ends with an error still gives
    // true.
    while (Process.state() != QProcess::NotRunning) {
        Process.waitForFinished(50);
        QCoreApplication::processEvents();
    }
    return true;
}

bool RunProgram(const QString &FileName, const QString &Parameters, const QString &Folder,
                bool Wait) {
    // The value only fills the ShowCmd slot, which RunProgramEx does not use.
    constexpr int ShowMinimized = 2;
    return RunProgramEx(FileName, Parameters, Folder, ShowMinimized, Wait);
}

// Module and version

namespace {

// Its address lies inside the binary that holds this code, which is what dladdr is asked about.
const char ModuleAnchor = 0;

QString ModuleFileName(const void *Address) {
    Dl_info Info;
    if (!dladdr(Address, &Info) || !Info.dli_fname)
        return QString();
    // For the program itself the loader reports its start name, which may be relative to a
    // folder left since or found on the search path.
    const QFileInfo File(QString::fromLocal8Bit(Info.dli_fname));
    if (File.isFile())
        return File.absoluteFilePath();
    // /proc/self/exe resolves to the running program's file, with links followed.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

QString DHGetFileName() {
    return ModuleFileName(&ModuleAnchor);
}

bool GetVersionInfo(const QString &FileName, TYVersionInfoRec &Info) {
    const QFileInfo Own(DHGetFileName());
    const QString Canonical = QFileInfo(FileName).canonicalFilePath();
    // Both names are made canonical, so a relative name or a link to this binary still matches; a
    // missing file has an empty canonical name and gives false.
    if (Canonical.isEmpty() || Canonical != Own.canonicalFilePath())
        return false;
    const QString Version = QStringLiteral(ZV_VERSION);
    Info.CompanyName = QStringLiteral("Yendal");
    Info.FileDescription = QStringLiteral("Zelvo utility library");
    Info.FileVersion = Version;
    // completeBaseName drops only the last suffix: "libzv.so.1" gives "libzv.so".
    Info.InternalName = Own.completeBaseName();
    Info.LegalCopyright = QString();
    Info.OriginalFilename = Own.fileName();
    Info.ProductName = QStringLiteral("Zelvo");
    Info.ProductVersion = Version;
    return true;
}

bool GetModuleVersionInfo(const void *Module, TYVersionInfoRec &Info) {
    return GetVersionInfo(ModuleFileName(Module), Info);
}

// Numbers

int MinInt(int A, int B) {
    return A < B ? A : B;
}

int MaxInt(int A, int B) {
    return A > B ? A : B;
}

Currency CRound(Currency Value) {
    // Whole hundredths of the scaled value; the remainder decides, a half going to even.
    constexpr std::int64_t Unit = Currency::Scale / 100;
    // Division truncates toward zero, so for a negative value the step away from zero is -1. In
    // money terms: 1.235 gives quotient 123, odd, so 1.24; 1.225 gives 1.22; -1.235 gives -1.24.
    const std::int64_t Quotient = Value.Scaled / Unit;
    const std::int64_t Remainder = std::abs(Value.Scaled % Unit);
    std::int64_t Result = Quotient;
    if (Remainder * 2 > Unit || (Remainder * 2 == Unit && Quotient % 2 != 0))
        Result += Value.Scaled < 0 ? -1 : 1;
    return Currency::FromScaled(Result * Unit);
}

namespace {

double Quotient(double Value, int Step) {
    if (Step == 0)
        throw EYUtilsError(ERRZeroStep());
    return Value / Step;
}

int Multiple(double Factor, int Step) {
    const double Result = Factor * Step;
    // Written as a negated range test so that a NaN product, from a NaN value, also raises.
    if (!(Result >= -2147483648.0 && Result <= 2147483647.0))
        throw EYUtilsError(ERRRoundOverflow());
    return static_cast<int>(Result);
}

} // namespace

int RoundTo(double Value, int Step) {
    // nearbyint rounds halves to even in the default rounding mode: 17 by 5 gives 3.4, so 15; 12.5
    // by 5 gives 2.5, so 10.
    return Multiple(std::nearbyint(Quotient(Value, Step)), Step);
}

int RoundToL(double Value, int Step) {
    // Truncation goes toward zero, so for negatives this rounds up: -7 by 5 gives -1.4, so -5.
    return Multiple(std::trunc(Quotient(Value, Step)), Step);
}

int RoundToM(double Value, int Step) {
    // 10 by 5 gives 2 + 1, so 15; -7 by 5 gives -1 + 1, so 0.
    return Multiple(std::trunc(Quotient(Value, Step)) + 1, Step);
}

TFontStyles IntToFontStyle(int N) {
    // Bits above the fourth are dropped: 0x13 gives 3, bold and italic.
    return TFontStyles::FromBits(static_cast<unsigned>(N) & 0xF);
}

int FontStyleToInt(TFontStyles Styles) {
    return static_cast<int>(Styles.ToBits());
}

int RandomBelow(int Bound) {
    return static_cast<int>(QRandomGenerator::global()->bounded(Bound));
}

// Scramblers

namespace {

QString Shift(const QString &Text, const QString &Key, int Direction) {
    if (Key.isEmpty())
        return Text;
    constexpr int First = 32, Range = 95;
    QString Result = Text;
    for (qsizetype i = 0; i < Result.size(); ++i) {
        const int C = Result[i].unicode();
        if (C < First || C >= First + Range)
            continue;
        // The key advances with every text position, skipped characters included. Example: "A"
        // (65) with key "B" (66) gives (33 + 66) % 95 = 4, so "$".
        const int By = Key[i % Key.size()].unicode() % Range;
        // C++ % keeps the dividend's sign, so the second modulo lifts Decrypt1's negative sums: (4
        // - 66) % 95 = -62, then +95 gives 33, "A" again.
        Result[i] = QChar(First + ((C - First + Direction * By) % Range + Range) % Range);
    }
    return Result;
}

} // namespace

QString Encrypt1(const QString &Text, const QString &Key) {
    return Shift(Text, Key, 1);
}

QString Decrypt1(const QString &Text, const QString &Key) {
    return Shift(Text, Key, -1);
}

} // namespace zv
