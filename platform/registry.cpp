/*
 * Maps a key-and-value registry onto QSettings. Every key path goes through Resolve to become a
 * settings group, and every value name goes through ValueKey to become a key below the open group
 * held in FGroup. OpenKey and CloseKey change only FGroup, so reads and writes act on whichever
 * key was opened last. A key opened with CanCreate is not written until a value is stored in it.
 * Values go in and come out as text, and ReadInteger and ReadBool parse what ReadString returns.
 */
#include "registry.h"

#include "numtext.h"

#include <QSettings>

namespace zv {

TRegistry::TRegistry()
    : FSettings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Zelvo"), QStringLiteral("registry"))) {}

TRegistry::~TRegistry() = default;

QString TRegistry::CurrentPath() const {
    return QString(FGroup).replace(u'/', u'\\');
}

// The settings group of a key path: absolute when it begins with "\", else below the open key;
// empty parts (doubled or trailing "\") are dropped.
QString TRegistry::Resolve(const QString &Key) const {
    QStringList Parts;
    if (!Key.startsWith(u'\\') && !FGroup.isEmpty())
        Parts << FGroup;
    for (const QString &Part : Key.split(u'\\', Qt::SkipEmptyParts))
        Parts << Part;
    return Parts.join(u'/');
}

// A "/" or "\" in a value name would make QSettings store it in a sub-key.
QString TRegistry::ValueKey(const QString &Name) const {
    if (Name.isEmpty() || Name.contains(u'/') || Name.contains(u'\\'))
        throw ERegistryException(Format("Invalid value name '%s'", {Name}));
    return FGroup.isEmpty() ? Name : FGroup + u'/' + Name;
}

QStringList TRegistry::Children(const QString &Group, bool Groups) const {
    // Each beginGroup is matched by endGroup so the settings object stays at its root, where the
    // full keys built by Resolve and ValueKey are looked up.
    FSettings->beginGroup(Group);
    const QStringList Names = Groups ? FSettings->childGroups() : FSettings->childKeys();
    FSettings->endGroup();
    return Names;
}

bool TRegistry::GroupExists(const QString &Group) const {
    // The root ("") always exists; any other group exists only while values or sub-groups lie
    // below it, because QSettings keeps no empty groups.
    return Group.isEmpty() || !Children(Group, false).isEmpty() || !Children(Group, true).isEmpty();
}

bool TRegistry::OpenKey(const QString &Key, bool CanCreate) {
    const QString Group = Resolve(Key);
    if (!CanCreate && !GroupExists(Group))
        return false;
    FGroup = Group;
    return true;
}

void TRegistry::CloseKey() {
    // Writes pending changes to the file before returning to the root.
    FSettings->sync();
    FGroup.clear();
}

bool TRegistry::KeyExists(const QString &Key) const {
    return GroupExists(Resolve(Key));
}

bool TRegistry::DeleteKey(const QString &Key) {
    const QString Group = Resolve(Key);
    // An empty group is the root; refusing it keeps one call from removing every value.
    if (Group.isEmpty() || !GroupExists(Group))
        return false;
    FSettings->remove(Group);
    return true;
}

bool TRegistry::ValueExists(const QString &Name) const {
    return FSettings->contains(ValueKey(Name));
}

QStringList TRegistry::GetKeyNames() const {
    return Children(FGroup, true);
}

QStringList TRegistry::GetValueNames() const {
    return Children(FGroup, false);
}

bool TRegistry::DeleteValue(const QString &Name) {
    const QString Key = ValueKey(Name);
    if (!FSettings->contains(Key))
        return false;
    FSettings->remove(Key);
    return true;
}

QString TRegistry::ReadString(const QString &Name) const {
    const QVariant Value = FSettings->value(ValueKey(Name));
    // An unquoted "10,20" in the file reads back as a list of its items.
    if (Value.typeId() == QMetaType::QStringList)
        return Value.toStringList().join(u',');
    return Value.toString();
}

int TRegistry::ReadInteger(const QString &Name) const {
    // Checked first, so a missing value and a value that is no integer raise different messages.
    if (!ValueExists(Name))
        throw ERegistryException(Format("Failed to get data for '%s'", {Name}));
    int Result = 0;
    if (!TryStrToInt(ReadString(Name), Result))
        throw ERegistryException(Format("Invalid data type for '%s'", {Name}));
    return Result;
}

bool TRegistry::ReadBool(const QString &Name) const {
    // Any non-zero integer is true, so "2" reads as true, while text such as "yes" raises.
    return ReadInteger(Name) != 0;
}

void TRegistry::WriteString(const QString &Name, const QString &Value) {
    FSettings->setValue(ValueKey(Name), Value);
}

void TRegistry::WriteInteger(const QString &Name, int Value) {
    WriteString(Name, QString::number(Value));
}

void TRegistry::WriteBool(const QString &Name, bool Value) {
    WriteInteger(Name, Value ? 1 : 0);
}

} // namespace zv
