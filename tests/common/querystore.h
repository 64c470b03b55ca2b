#pragma once

// A store in memory and a link that writes what it is told into a log, for the tests of stores
// and their observers.
#include "querybuilder/yqrybase.h"

#include <QScopedValueRollback>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Logs what the store tells it; can answer content requests, raise, or leave the store.
class TLogLink : public zv::TYQueryBaseLink {
public:
    TLogLink(QStringList &Log, QString Tag = QStringLiteral("L")) : Log(Log), Tag(std::move(Tag)) {}
    void QueryChanged(int Index) override { Record(QStringLiteral("changed(%1)").arg(Index)); }
    void QueryIndexChanged() override {
        Record(QStringLiteral("index(%1)").arg(QueryBase()->ItemIndex()));
    }
    void QueryListChanged(zv::TQBOperation Operation, int Index) override {
        static const char *Names[] = {"Loaded", "Cleared", "Added", "Deleted"};
        Record(QStringLiteral("list(%1,%2)").arg(QLatin1String(Names[Operation])).arg(Index));
    }
    bool GetQueryContent(QStringList &Strings) override {
        Record(QStringLiteral("get"));
        if (Supply)
            Strings = *Supply;
        return Supply.has_value();
    }
    bool PutQueryContent(const QStringList &Strings) override {
        Record(QStringLiteral("put"));
        Taken = Strings;
        return Take;
    }

    QStringList &Log;
    QString Tag;
    std::optional<QStringList> Supply;
    bool Take = false;
    QStringList Taken;
    std::function<void()> OnCall; // runs after each recorded call

private:
    void Record(const QString &What) {
        Log << Tag + ":" + What;
        if (OnCall)
            OnCall();
    }
};

// An item whose content is a list in memory.
class TMemItem : public zv::TYQueryItem {
public:
    explicit TMemItem(const QString &Name, QStringList Content = {}) : Content(std::move(Content)) {
        SetQueryName(Name);
    }
    void LoadContent(QStringList &Strings) override { Strings = Content; }
    void SaveContent(const QStringList &Strings) override {
        Content = Strings;
        ++Saves;
    }
    QStringList Content;
    int Saves = 0;
};

// A store that lists the names it was given, and logs its events into Log.
class TMemStore : public zv::TYQueryBase {
public:
    explicit TMemStore(QStringList &Log, QStringList Names = {}) : Names(std::move(Names)) {
        const auto Logger = [&Log](const char *What) {
            return [&Log, What](zv::TObject *) { Log << What; };
        };
        SetBeforeScroll(Logger("BeforeScroll"));
        SetAfterScroll(Logger("AfterScroll"));
        SetBeforeOpen(Logger("BeforeOpen"));
        SetAfterOpen(Logger("AfterOpen"));
        SetBeforeClose(Logger("BeforeClose"));
        SetAfterClose(Logger("AfterClose"));
    }
    QStringList Names;
    // The content of each query read; its name when unset.
    std::function<QStringList(const QString &)> ContentOf;
    bool FailRead = false;
    bool UpdatingSeen = false;
    using zv::TYQueryBase::FBaseUpdating;

protected:
    void ReadQueries() override {
        QScopedValueRollback<bool> Updating(FBaseUpdating, true);
        for (const QString &Name : Names) {
            AddItem(
                std::make_unique<TMemItem>(Name, ContentOf ? ContentOf(Name) : QStringList{Name}));
            UpdatingSeen = FBaseUpdating;
            if (FailRead)
                throw zv::Exception(QStringLiteral("cannot read"));
        }
    }
};
