#pragma once

// A query panel widget on a shown, active window over the small model, with finders of a row's
// widgets.
#include "panelfixture.h"
#include "querybuilder/yquerpnl.h"
#include "widgettest.h"

namespace zv_test {

using namespace zv;

class TPanelTest : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        MakePanel();
    }
    // An active panel over the model in place of the one before (for tables of cases).
    void MakePanel() {
        delete Panel;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Panel = new TYQueryPanel(Window.get());
        Panel->resize(400, 240);
        Panel->show();
        Panel->SetDbStruct(&M.Model);
        Panel->SetActive(true);
    }
    // The rows in display order: identifier, and for a condition the caption of its field.
    QString Shape() {
        QStringList Parts;
        for (TFilterRow *R = Root()->FirstRow(); R; R = TQueryPanelCore::NextInDisplay(R))
            Parts << R->RowID() + (R->RowType() == frtBracket ? QString()
                                                              : u':' + R->Word(wdField)->Caption);
        return Parts.join(u' ');
    }
    TFilterBracket *Root() { return Panel->Root(); }
    void SetOption(TQPAppearanceOption Option, bool On) {
        TQPAppearanceOptions O = Panel->Appearance()->Options();
        On ? O.Include(Option) : O.Exclude(Option);
        Panel->Appearance()->SetOptions(O);
    }
    // The widget of a row's word (a visible child at the word's place).
    QWidget *WordAt(TFilterRow *Row, int Slot) {
        for (QWidget *W : Panel->Canvas()->findChildren<QWidget *>())
            if (W->isVisible() && Row->Word(Slot) && qobject_cast<TWordLabel *>(W) &&
                static_cast<TWordLabel *>(W)->Text() == Row->Word(Slot)->ShownCaption() &&
                Panel->CanvasRect(W).top() == RowTop(Row))
                return W;
        return nullptr;
    }
    int RowTop(TFilterRow *Row) { return Row->RowRect().top() + 2; }
    TFilterBtn *ButtonOf(TFilterRow *Row) {
        for (TFilterBtn *B : Panel->Canvas()->findChildren<TFilterBtn *>())
            if (B->FltrRow() == Row)
                return B;
        return nullptr;
    }
    QCheckBox *CheckBoxOf(TFilterRow *Row) {
        for (QCheckBox *C : Panel->Canvas()->findChildren<QCheckBox *>())
            if (const int Y = Panel->CanvasRect(C).top();
                C->isVisible() && Y > RowTop(Row) - 4 && Y < RowTop(Row) + 8)
                return C;
        return nullptr;
    }
    // A small query: a condition, a bracket with two conditions, a condition.
    void BuildQuery() {
        TSimpleCond *A = Panel->AddCondition(Root(), M.Name);
        A->SetValue(1, QStringLiteral("pen"));
        TFilterBracket *B = Panel->AddBracket(Root());
        static_cast<TSimpleCond *>(B->GetRow(0))->SetField(M.Qty);
        static_cast<TSimpleCond *>(B->GetRow(0))->SetOperator(M.Between);
        Panel->AddCondition(B, M.Total)->SetValue(1, QStringLiteral("10"));
        Panel->AddCondition(Root(), M.Name)->SetOperator(M.IsNull);
    }

    TPanelModel M;
    TYQueryPanel *Panel = nullptr;
};

} // namespace zv_test
