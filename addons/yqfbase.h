#pragma once

// The folder store: one stored query per ".qry" file in a working folder.
#include "querybuilder/yqrybase.h"

#include <QString>

#include <memory>

namespace zv {

// A query kept in a file of the store's folder.
class ZV_EXPORT TYQueryFileItem : public TYQueryItem {
public:
    // The file's name without folder.
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &Value) { FFileName = Value; }
    // WorkDir followed by FileName. Raises code 1 when the item is in no folder store, code 0
    // when FileName is not a bare name (empty, "." or "..", a separator or a control code) or
    // names a symbolic link or a special file, so that nothing outside the folder is read,
    // written or deleted and no FIFO or device is opened.
    QString FilePath() const;

    // An empty text when the file does not exist; a file that cannot be read raises.
    void LoadContent(QStringList &Strings) override;
    // Replaces the file whole; a failed save leaves the old file.
    void SaveContent(const QStringList &Strings) override;

private:
    QString FFileName;
};

class ZV_EXPORT TYQueryFileBase : public TYQueryBase {
    Q_OBJECT
public:
    explicit TYQueryFileBase(QObject *AOwner = nullptr);
    ~TYQueryFileBase() override;

    // The folder, ending with "/" unless empty (the current folder). Another folder while
    // open closes and opens the store, so no item of the old folder stays listed.
    const QString &WorkDir() const { return FWorkDir; }
    void SetWorkDir(const QString &Value);
    TYQueryFileItem *CurrentQuery() const;

    std::unique_ptr<TYQueryItem> NewQuery() override;
    // WorkDir, written when not empty.
    void DefineProperties(TFiler &Filer) override;
    // Deletes the item's file when it names a regular file (a failure is ignored), then the item.
    void DeleteQuery(int Index) override;

protected:
    // Lists the regular files matching "*.qry" (any case), no symbolic link, in name order
    // ignoring case, reading each only up to the end of its name and description and never
    // beyond a bounded head. A file without a query name in that head, or that cannot be read,
    // is listed under its file name without its last suffix; loading such a file reports its
    // fault.
    void ReadQueries() override;

private:
    QString FWorkDir;
};

} // namespace zv
