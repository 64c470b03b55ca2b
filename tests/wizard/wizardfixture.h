#pragma once

// What the wizard's window tests share: database information answering from memory by
// database and table, and prompts answered Yes.
#include "datamodel/ydbstruc.h"
#include "modeleditor/YListPnl_names.h"
#include "modeleditor/ydmdlgfixture.h"
#include "platform/uiservices.h"
#include "testutil.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

struct TColumn {
    QString Name;
    zv::TFieldType Type;
};

// Tables and columns by database; the database asked is the current one.
class TWizardMemoryInfo : public zv::TYDBInfo {
public:
    QStringList Databases;
    std::map<std::pair<QString, QString>, std::vector<TColumn>> Tables;
    QStringList Links;
    // Runs on every field request, with the table asked for.
    std::function<void(const QString &)> OnFields;

    void AddTable(const QString &Database, const QString &Table, std::vector<TColumn> Columns) {
        if (!Databases.contains(Database))
            Databases << Database;
        Tables[{Database, Table}] = std::move(Columns);
    }

protected:
    bool GetConnected() const override { return true; }
    void AvailableDatabases(QStringList &List) override { List << Databases; }
    void TablesByDatabase(QStringList &List) override {
        for (const auto &[Key, Columns] : Tables)
            if (Key.first == CurrentDBName())
                List << Key.second;
    }
    void FieldsByTable(const QString &TableName, zv::TDBFieldList &FieldList) override {
        if (OnFields)
            OnFields(TableName);
        for (const TColumn &Column : Tables[{CurrentDBName(), TableName}])
            FieldList.Add(new zv::TDBFieldInfo(Column.Name, 4, Column.Type));
    }
    void LinksByDatabase(QStringList &List) override { List << Links; }
};

// Answers every question Yes and records questions with their captions, errors and handled
// exceptions; answers a modal dialog through OnExec when one is set.
class TAnsweringServices : public TScriptedUIServices {
public:
    bool AskYesNo(const QString &Caption, const QString &Text, bool Default) override {
        Questions << Caption + ": " + Text;
        return TScriptedUIServices::AskYesNo(Caption, Text, Default);
    }
    void ShowCaptionedError(const QString &Caption, const QString &Text) override {
        Errors << Caption + ": " + Text;
    }
    int ExecDialog(QDialog &Dialog) override {
        if (!OnExec)
            return TScriptedUIServices::ExecDialog(Dialog);
        OnExec(Dialog);
        return Dialog.result();
    }

    std::function<void(QDialog &)> OnExec;
    QStringList Questions;
};
