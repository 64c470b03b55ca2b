/*
 * Answers the database information interface through C callbacks supplied by the host.
 * SetCallbacks stores them all and marks the object initialized. Until then, the callback-backed
 * queries raise EYCallbackDBInfoError, except GetConnected, which answers false. List answers
 * arrive as UTF-8 text, which is decoded, handed back to the host's free callback and split into
 * lines. Settings are only held in memory between LoadInfo and SaveInfo.
 */
#include "wizard/YCBDBInfo.h"

#include "platform/strutils.h"

#include <QCoreApplication>

namespace zv {

EYCallbackDBInfoError::EYCallbackDBInfoError()
    : Exception(QCoreApplication::translate("YCBDBInfo",
                                            "Callback Data Model functions are not initialized")) {}

TYCallbackDBInfo::TYCallbackDBInfo(QObject *AOwner) : TYDBInfo(AOwner) {}

void TYCallbackDBInfo::SetCallbacks(TWizTextFunc ADatabaseNames, TWizWideTextFunc AGetCurrentDbName,
                                    TWizWideTextProc ASetCurrentDbName, TWizTextFunc ATableNames,
                                    TWizFieldsFunc AFields, TWizTextFunc ALinks,
                                    TWizBoolFunc AConnected, TWizTextProc AFreeText) {
    FDatabaseNames = ADatabaseNames;
    FGetCurrentDbName = AGetCurrentDbName;
    FSetCurrentDbName = ASetCurrentDbName;
    FTableNames = ATableNames;
    FFields = AFields;
    FLinks = ALinks;
    FConnected = AConnected;
    FFreeText = AFreeText;
    FInitialized = true;
}

void TYCallbackDBInfo::CheckCallbacks() const {
    if (!FInitialized)
        throw EYCallbackDBInfoError();
}

// The text is freed exactly once, whether decoding succeeds or throws, and before splitting, so a
// failure while splitting cannot leak it.
QStringList TYCallbackDBInfo::TakeLines(char *Text) const {
    QString Value;
    try {
        Value = QString::fromUtf8(Text);
    } catch (...) {
        FFreeText(Text);
        throw;
    }
    FFreeText(Text);
    return SplitListText(Value);
}

void TYCallbackDBInfo::ReadList(TWizTextFunc Callback, QStringList &List) const {
    CheckCallbacks();
    char *Text = Callback();
    // A null answer gives an empty list, and the free callback is not called.
    List = Text ? TakeLines(Text) : QStringList();
}

void TYCallbackDBInfo::LoadInfo(QStringList &Info) {
    FSettings = Info;
}

void TYCallbackDBInfo::SaveInfo(QStringList &Info) {
    Info = FSettings;
}

QString TYCallbackDBInfo::GetCurrentDbName() const {
    CheckCallbacks();
    const char16_t *Name = FGetCurrentDbName();
    return Name ? QString::fromUtf16(Name) : QString();
}

void TYCallbackDBInfo::SetCurrentDbName(const QString &Value) {
    // The name is compared before setting it, because afterwards the host would report the new
    // one. Setting "Sales" while "Sales" is current keeps the field cache.
    const bool Changed = GetCurrentDbName() != Value;
    // The UTF-16 pointer is only valid while Value lives, that is, during this call.
    FSetCurrentDbName(reinterpret_cast<const char16_t *>(Value.utf16()));
    if (Changed)
        ConnectionChanged();
}

void TYCallbackDBInfo::AvailableDatabases(QStringList &List) {
    ReadList(FDatabaseNames, List);
}

void TYCallbackDBInfo::TablesByDatabase(QStringList &List) {
    ReadList(FTableNames, List);
}

void TYCallbackDBInfo::LinksByDatabase(QStringList &List) {
    ReadList(FLinks, List);
}

void TYCallbackDBInfo::FieldsByTable(const QString &TableName, TDBFieldList &FieldList) {
    CheckCallbacks();
    // The UTF-8 buffer is a temporary that lasts for the callback call only.
    char *Text = FFields(TableName.toUtf8().constData());
    if (Text)
        FieldList.LoadFromStrings(TakeLines(Text));
    else
        FieldList.Clear();
}

bool TYCallbackDBInfo::GetConnected() const {
    // FInitialized short-circuits, so FConnected is never called while it is still null.
    return FInitialized && FConnected() != 0;
}

} // namespace zv
