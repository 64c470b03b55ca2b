#pragma once

#include "datamodel/ydbstruc.h"

namespace zv {

// Raised by TYCallbackDBInfo before its callbacks are set.
class EYCallbackDBInfoError : public Exception {
public:
    EYCallbackDBInfoError();
};

// Database information answered by the host's callbacks 3 to 10 of the wizard contract. Texts
// the host returns go back to its free-text callback once; a nil answer reads as empty.
class TYCallbackDBInfo : public TYDBInfo {
    Q_OBJECT

public:
    explicit TYCallbackDBInfo(QObject *AOwner = nullptr);

    void SetCallbacks(TWizTextFunc ADatabaseNames, TWizWideTextFunc AGetCurrentDbName,
                      TWizWideTextProc ASetCurrentDbName, TWizTextFunc ATableNames,
                      TWizFieldsFunc AFields, TWizTextFunc ALinks, TWizBoolFunc AConnected,
                      TWizTextProc AFreeText);

    // The host's settings, as its model text carries them: kept (the list is left as it is)
    // and written back, so the text handed back does not lose them.
    void LoadInfo(QStringList &Info) override;
    void SaveInfo(QStringList &Info) override;

protected:
    QString GetCurrentDbName() const override;
    // The field cache is keyed by table name only, so a change of database empties it.
    void SetCurrentDbName(const QString &Value) override;
    void AvailableDatabases(QStringList &List) override;
    void TablesByDatabase(QStringList &List) override;
    void LinksByDatabase(QStringList &List) override;
    void FieldsByTable(const QString &TableName, TDBFieldList &FieldList) override;
    // False before SetCallbacks, without raising.
    bool GetConnected() const override;

private:
    void CheckCallbacks() const;
    // The lines of a host text, which goes back to the host.
    QStringList TakeLines(char *Text) const;
    // Replaces List by the lines of the host's answer.
    void ReadList(TWizTextFunc Callback, QStringList &List) const;

    QStringList FSettings;
    bool FInitialized = false;
    TWizTextFunc FDatabaseNames = nullptr;
    TWizWideTextFunc FGetCurrentDbName = nullptr;
    TWizWideTextProc FSetCurrentDbName = nullptr;
    TWizTextFunc FTableNames = nullptr;
    TWizFieldsFunc FFields = nullptr;
    TWizTextFunc FLinks = nullptr;
    TWizBoolFunc FConnected = nullptr;
    TWizTextProc FFreeText = nullptr;
};

} // namespace zv
