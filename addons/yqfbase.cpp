/*
 * Stores each query as a .qry file in one working folder. TYQueryFileItem turns its file name into
 * a path only after checking that the name is bare and that the path is no link or special file,
 * and loading, saving and deleting all go through FilePath. TYQueryFileBase lists the folder in
 * ReadQueries, reading only each file's header for the name and description. Changing the folder
 * reopens an open base.
 */
#include "addons/yqfbase.h"

#include "platform/componentstream.h"
#include "platform/strutils.h"
#include "platform/textfile.h"
#include "querybuilder/yquerpnl_qry.h"
#include "utility/YStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>

namespace zv {

namespace {

// "a.qry" passes; "sub/a.qry", "..\a.qry", "." and any name with a control character fail.
bool IsBareFileName(const QString &Name) {
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") &&
           std::none_of(Name.begin(), Name.end(),
                        [](QChar C) { return C.unicode() < 32 || C == u'/' || C == u'\\'; });
}

// A symbolic link could lead outside the folder, and a FIFO or device blocks or never ends.
bool IsLinkOrSpecial(const QString &Path) {
    const QFileInfo Info(Path);
    // A path that does not exist passes, since saving may create it.
    return Info.isSymLink() || (Info.exists() && !Info.isFile());
}

} // namespace

// TYQueryFileItem

QString TYQueryFileItem::FilePath() const {
    const auto *Store = qobject_cast<const TYQueryFileBase *>(QueryBase());
    if (!Store)
        throw EYQueryBaseError(1, QStringLiteral("Query base is not specified"));
    if (!IsBareFileName(FFileName))
        throw EYQueryBaseError(0, QStringLiteral("Invalid query file name \"%s\""), {FFileName});
    // WorkDir is empty or ends with '/', so plain concatenation works; an empty WorkDir gives a
    // path relative to the current directory.
    const QString Path = Store->WorkDir() + FFileName;
    if (IsLinkOrSpecial(Path))
        throw EYQueryBaseError(0, QStringLiteral("Query file \"%s\" is not a regular file"),
                               {FFileName});
    return Path;
}

void TYQueryFileItem::LoadContent(QStringList &Strings) {
    const QString Path = FilePath();
    // A missing file gives an empty list rather than an error.
    Strings = QFile::exists(Path) ? LoadStoredQueryFile(Path) : QStringList();
}

void TYQueryFileItem::SaveContent(const QStringList &Strings) {
    SaveTextLines(FilePath(), Strings);
}

// TYQueryFileBase

TYQueryFileBase::TYQueryFileBase(QObject *AOwner) : TYQueryBase(AOwner) {}

TYQueryFileBase::~TYQueryFileBase() = default;

void TYQueryFileBase::SetWorkDir(const QString &Value) {
    // "data" against a stored "data/" counts as no change, so nothing is reopened.
    if (Value == FWorkDir || Value + u'/' == FWorkDir)
        return;
    // "data" is stored as "data/", while an empty value stays empty.
    FWorkDir = Value.isEmpty() || Value.endsWith(u'/') ? Value : Value + u'/';
    if (Active()) {
        Close();
        Open();
    }
}

TYQueryFileItem *TYQueryFileBase::CurrentQuery() const {
    // Null when there is no current query or it is not a file item.
    return dynamic_cast<TYQueryFileItem *>(TYQueryBase::CurrentQuery());
}

void TYQueryFileBase::DefineProperties(TFiler &Filer) {
    TYQueryBase::DefineProperties(Filer);
    Filer.DefineString(
        QStringLiteral("WorkDir"), [this] { return FWorkDir; },
        [this](const QString &V) { SetWorkDir(V); });
}

std::unique_ptr<TYQueryItem> TYQueryFileBase::NewQuery() {
    return std::make_unique<TYQueryFileItem>();
}

void TYQueryFileBase::DeleteQuery(int Index) {
    // An item never saved names no file; a name outside the folder is never deleted.
    const auto *Item =
        Index >= 0 && Index < Count() ? dynamic_cast<TYQueryFileItem *>(Queries(Index)) : nullptr;
    if (Item) {
        try {
            // The result of the removal is not checked. A refused name raises in FilePath and is
            // swallowed here, so the item still leaves the list.
            QFile::remove(Item->FilePath());
        } catch (const EYQueryBaseError &) {
        }
    }
    TYQueryBase::DeleteQuery(Index);
}

void TYQueryFileBase::ReadQueries() {
    // FBaseUpdating is set while reading and restored on any exit, exceptions included.
    QScopedValueRollback<bool> Updating(FBaseUpdating, true);
    // "." for an empty WorkDir matches the relative paths that FilePath builds.
    const QDir Dir(FWorkDir.isEmpty() ? QStringLiteral(".") : FWorkDir);
    const QStringList Names =
        Dir.entryList({QStringLiteral("*.qry")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                      QDir::Name | QDir::IgnoreCase);
    for (const QString &Name : Names) {
        // A name the items refuse could never be loaded, saved or deleted.
        if (!IsBareFileName(Name))
            continue;
        auto Item = std::make_unique<TYQueryFileItem>();
        Item->SetFileName(Name);
        QStringList Lines;
        try {
            // Lines stays empty when the header cannot be read.
            Lines = ReadStoredHeaderLines(FWorkDir + Name);
        } catch (const Exception &) {
            // Listed all the same; loading it reports the error.
        }
        QString QueryName;
        QStringList Description;
        try {
            ReadStoredHeader(Lines, QueryName, Description);
        } catch (const Exception &) {
            // A malformed escape: listed under its file name; loading it reports the error.
            QueryName.clear();
            Description.clear();
        }
        // Without a stored name, the title is derived from the file name.
        Item->SetQueryName(QueryName.isEmpty() ? StoredQueryFileTitle(Name) : QueryName);
        Item->SetDescription(ListText(Description));
        AddItem(std::move(Item));
    }
}

} // namespace zv
