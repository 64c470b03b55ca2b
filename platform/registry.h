#pragma once

#include "sysutils.h"
#include "zvexport.h"

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace zv {

// A failed registry operation: a value of the wrong type, a name that cannot be stored.
class ZV_EXPORT ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// The current user's registry, kept in one INI file in the user's configuration folder
// ($XDG_CONFIG_HOME/Zelvo/registry.ini). A key path "Software\A\B" is the group
// "Software/A/B". A key exists while it or a key below it holds a value; names compare with
// case. Values are text: integers are written as decimal text, Booleans as 1 and 0.
class ZV_EXPORT TRegistry : public TObject {
public:
    TRegistry();
    ~TRegistry() override;
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    // Opens Key, relative to the open key unless it begins with "\". Without CanCreate a key
    // that does not exist is not opened (false).
    bool OpenKey(const QString &Key, bool CanCreate);
    void CloseKey();
    // The open key's path without a leading "\" ("" for the root).
    QString CurrentPath() const;
    bool KeyExists(const QString &Key) const;
    bool DeleteKey(const QString &Key);

    bool ValueExists(const QString &Name) const;
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;
    bool DeleteValue(const QString &Name);

    // A missing value reads as "".
    QString ReadString(const QString &Name) const;
    // A missing value or text that is no integer raises ERegistryException.
    int ReadInteger(const QString &Name) const;
    bool ReadBool(const QString &Name) const;
    void WriteString(const QString &Name, const QString &Value);
    void WriteInteger(const QString &Name, int Value);
    void WriteBool(const QString &Name, bool Value);

private:
    QString Resolve(const QString &Key) const;
    QString ValueKey(const QString &Name) const;
    bool GroupExists(const QString &Group) const;
    QStringList Children(const QString &Group, bool Groups) const;

    std::unique_ptr<QSettings> FSettings;
    QString FGroup; // the open key as a settings group: "Software/A/B"
};

} // namespace zv
