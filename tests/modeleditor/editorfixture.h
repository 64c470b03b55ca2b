#pragma once

// What the editor's tests share: a database-information component answering from memory, a
// UI-services object recording what reaches the exception handler, model building helpers
// and mouse input sent straight to a widget.
#include "datamodel/ydbstruc.h"
#include "modeleditor/YListPnl_names.h"
#include "modeleditor/ystdspnl.h"
#include "platform/uiservices.h"
#include "testutil.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

// Answers names from the maps below and records what it was asked.
class TMemoryDBInfo : public zv::TYDBInfo {
public:
    bool IsConnected = true;
    QStringList Databases;
    // Tables by database name.
    std::map<QString, QStringList> TablesOf;
    // Field names by table name, or by "database/table", which wins.
    std::map<QString, QStringList> FieldsOf;
    // Raised by every field request when not empty.
    QString FieldError;
    // Every name the current database was set to, and every table whose fields were asked.
    QStringList CurrentNames;
    QStringList FieldRequests;

protected:
    bool GetConnected() const override { return IsConnected; }
    void SetCurrentDbName(const QString &Value) override {
        CurrentNames << Value;
        TYDBInfo::SetCurrentDbName(Value);
    }
    void AvailableDatabases(QStringList &List) override { List << Databases; }
    void TablesByDatabase(QStringList &List) override { List << TablesOf[CurrentDBName()]; }
    void FieldsByTable(const QString &TableName, zv::TDBFieldList &FieldList) override {
        FieldRequests << TableName;
        if (!FieldError.isEmpty())
            throw zv::EYDBInfoError(FieldError);
        const auto Own = FieldsOf.find(CurrentDBName() + u'/' + TableName);
        for (const QString &Name : Own != FieldsOf.end() ? Own->second : FieldsOf[TableName])
            FieldList.Add(new zv::TDBFieldInfo(Name, 10, zv::ftString));
    }
};

// Records the messages that reach the application exception handler; no hourglass.
class TRecordingUIServices : public zv::TUIServices {
public:
    TRecordingUIServices() : FPrevious(zv::SetUIServices(this)) {}
    ~TRecordingUIServices() override { zv::SetUIServices(FPrevious); }

    void HandleException(const std::exception &E) override { Errors << zv::ExceptionMessage(E); }
    void BeginWait() override { ++Waits; }
    void EndWait() override { --Waits; }

    QStringList Errors;
    int Waits = 0;

private:
    zv::TUIServices *FPrevious;
};

inline zv::TDSTable *AddTable(zv::TYCustomDBStructure &Model, const QString &Name,
                              QRect Design = {}) {
    zv::TDSTable *Table = Model.Tables()->Items(Model.AddTable(Name, Name));
    Table->SetDesignPositions(QStringLiteral("%1,%2,%3,%4")
                                  .arg(Design.x())
                                  .arg(Design.y())
                                  .arg(Design.width())
                                  .arg(Design.height()));
    return Table;
}

inline zv::TDSLink *AddLink(zv::TYCustomDBStructure &Model, zv::TDSTable *Table1,
                            zv::TDSTable *Table2, const QStringList &Fields1,
                            const QStringList &Fields2) {
    auto *Link = new zv::TDSLink;
    Link->SetTable1(Table1);
    Link->SetTable2(Table2);
    Link->SetFields1(Fields1);
    Link->SetFields2(Fields2);
    return Model.Links(Model.AddLinkByRef(Link));
}

// The texts of a list widget's rows.
template <class L> QStringList RowTexts(const L *List) {
    QStringList Texts;
    for (int i = 0; i < List->count(); ++i)
        Texts << List->item(i)->text();
    return Texts;
}

// Sends a mouse event to the widget at Pos (its coordinates) with the buttons held.
inline void SendMouse(QWidget *Widget, QEvent::Type Type, QPoint Pos,
                      Qt::MouseButtons Buttons = Qt::NoButton,
                      Qt::MouseButton Button = Qt::NoButton) {
    QMouseEvent Event(Type, QPointF(Pos), QPointF(Widget->mapToGlobal(Pos)), Button, Buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(Widget, &Event);
}

// A left-button drag from From to To (Widget's coordinates).
inline void Drag(QWidget *Widget, QPoint From, QPoint To) {
    SendMouse(Widget, QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Widget, QEvent::MouseMove, To, Qt::LeftButton);
    SendMouse(Widget, QEvent::MouseButtonRelease, To, Qt::NoButton, Qt::LeftButton);
}

// Where the tests write their pictures.
inline QString PicturePath(const QString &Name) {
    return QStringLiteral(ZV_PICTURES "/") + Name;
}

// The titles of the boxes not wholly inside the design area's visible part.
inline QStringList BoxesOutsideView(const zv::TYStructDesignPanel &Panel) {
    const QRect View = Panel.DesignArea()->viewport()->rect();
    QStringList Outside;
    for (int i = 0; i < Panel.TablesRep().Count(); ++i) {
        const zv::TTableRep *Box = Panel.TablesRep().Items(i);
        if (!View.contains(Box->geometry()))
            Outside << Box->Title();
    }
    return Outside;
}

// "link / box" for every line that passes over a box it does not join.
inline QStringList LineCrossings(const zv::TYStructDesignPanel &Panel) {
    const auto Crosses = [](const zv::TLinkRep *Line, const QRect &Box) {
        for (const QLine &Segment : Line->Segments()) {
            const int Steps = std::max({std::abs(Segment.dx()), std::abs(Segment.dy()), 1});
            for (int Step = 0; Step <= Steps; ++Step)
                if (Box.contains(Segment.p1() + (Segment.p2() - Segment.p1()) * Step / Steps))
                    return true;
        }
        return false;
    };
    QStringList Crossings;
    const zv::TTableRepList &Boxes = Panel.TablesRep();
    for (int i = 0; i < Panel.LinksRep().Count(); ++i) {
        const zv::TLinkRep *Line = Panel.LinksRep().Items(i);
        for (int j = 0; j < Boxes.Count(); ++j) {
            const zv::TTableRep *Box = Boxes.Items(j);
            if (Box != Line->TableRep1() && Box != Line->TableRep2() &&
                Crosses(Line, Box->geometry()))
                Crossings << Line->DSLink()->DisplayName() + " / " + Box->Title();
        }
    }
    return Crossings;
}
