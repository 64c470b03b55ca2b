#include "textfile.h"

#include "strutils.h"
#include "sysutils.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace zv {

QString DecodeWindows1252(const QByteArray &Bytes) {
    // 0x80..0x9F differ from Latin-1; the five unassigned codes map to themselves.
    static const char16_t High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString Result(Bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        const unsigned char B = static_cast<unsigned char>(Bytes[i]);
        Result[i] = QChar(B >= 0x80 && B < 0xA0 ? High[B - 0x80] : char16_t(B));
    }
    return Result;
}

QString DecodeText(const QByteArray &Bytes) {
    if (auto Encoding = QStringConverter::encodingForData(Bytes)) {
        // Only a byte-order mark is trusted here; data without one is checked as UTF-8 below.
        if (Bytes.startsWith("\xEF\xBB\xBF") || Bytes.startsWith("\xFF\xFE") ||
            Bytes.startsWith("\xFE\xFF")) {
            QStringDecoder Decoder(*Encoding, QStringConverter::Flag::ConvertInitialBom);
            QString Text = Decoder.decode(Bytes);
            if (Text.startsWith(QChar(0xFEFF)))
                Text.remove(0, 1);
            return Text;
        }
    }
    QStringDecoder Utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString Text = Utf8.decode(Bytes);
    if (!Utf8.hasError())
        return Text;
    return DecodeWindows1252(Bytes);
}

QString LoadTextFile(const QString &FileName) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, File.errorString()));
    return DecodeText(File.readAll());
}

QStringList LoadTextLines(const QString &FileName) {
    return SplitListText(LoadTextFile(FileName));
}

void SaveTextFile(const QString &FileName, const QString &Text) {
    QSaveFile File(FileName);
    const QByteArray Bytes = Text.toUtf8();
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size() || !File.commit())
        throw Exception(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, File.errorString()));
}

void SaveTextLines(const QString &FileName, const QStringList &Lines) {
    SaveTextFile(FileName, ListText(Lines));
}

} // namespace zv
