#pragma once

// What the wizard's window tests share: database information answering from memory by
// database and table, prompts answered Yes, and the window's children by name.
#include "datamodel/ydbstruc.h"
#include "modeleditor/YListPnl_names.h"
#include "platform/uiservices.h"
#include "testutil.h"

#include <QAbstractButton>
#include <QDialog>
#include <QWidget>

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

// Answers every question Yes and records questions and handled exceptions.
class TAnsweringServices : public zv::TUIServices {
public:
    TAnsweringServices() : FPrevious(zv::SetUIServices(this)) {}
    ~TAnsweringServices() override { zv::SetUIServices(FPrevious); }

    bool AskYesNo(const QString &Caption, const QString &Text, bool) override {
        Questions << Caption + ": " + Text;
        return true;
    }
    void ShowCaptionedError(const QString &Caption, const QString &Text) override {
        Errors << Caption + ": " + Text;
    }
    void HandleException(const std::exception &E) override { Errors << zv::ExceptionMessage(E); }
    void BeginWait() override {}
    void EndWait() override {}
    int ExecDialog(QDialog &Dialog) override {
        if (!OnExec)
            return TUIServices::ExecDialog(Dialog);
        OnExec(Dialog);
        return Dialog.result();
    }

    // Answers a modal dialog in its place.
    std::function<void(QDialog &)> OnExec;
    QStringList Questions;
    QStringList Errors;

private:
    zv::TUIServices *FPrevious;
};

template <class W = QWidget> W *Child(const QObject *Parent, const char *Name) {
    W *Widget = Parent->findChild<W *>(QLatin1String(Name));
    EXPECT_NE(Widget, nullptr) << Name;
    return Widget;
}

inline void Click(const QObject *Parent, const char *Name) {
    if (auto *Button = Child<QAbstractButton>(Parent, Name))
        Button->click();
}
