#pragma once

// What the editor dialog's tests share: a UI-services object answering prompts and file
// choosers from a script, controls found by object name, and a small model.
#include "editorfixture.h"
#include "modeleditor/ydmdlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

#include <functional>
#include <type_traits>

// Answers prompts and file choosers as scripted and records what was asked.
class TScriptedUIServices : public TRecordingUIServices {
public:
    bool AskYesNo(const QString &, const QString &Text, bool) override {
        Asked << Text;
        return Answer;
    }
    zv::TSaveChangesAnswer AskSaveChanges(const QString &, const QString &Text) override {
        Asked << Text;
        return SaveAnswer;
    }
    void ShowMessage(const QString &Text) override { Messages << Text; }
    QString OpenFileName(QWidget *, const QString &, const QString &Dir, const QString &Filter,
                         QString *Selected) override {
        OpenDirs << Dir;
        Filters << Filter;
        if (Selected)
            *Selected = OpenFilter;
        return OpenName;
    }
    QString SaveFileName(QWidget *, const QString &, const QString &Dir, const QString &Filter,
                         QString *Selected) override {
        SaveDirs << Dir;
        Filters << Filter;
        if (Selected)
            *Selected = SaveFilter;
        return SaveName;
    }
    bool ShowHelp(const QString &FileName, quint32, quint32 Data) override {
        Helps << FileName + u'#' + QString::number(Data);
        return true;
    }

    bool Answer = true;
    zv::TSaveChangesAnswer SaveAnswer = zv::scaDiscard;
    QString OpenName;
    QString SaveName;
    // The filters the choosers report as chosen; empty: none reported.
    QString OpenFilter;
    QString SaveFilter;
    QStringList Asked;
    QStringList Messages;
    QStringList OpenDirs;
    QStringList SaveDirs;
    QStringList Filters;
    QStringList Helps;
};

// Records the settings it is handed.
class TRecordingDBInfo : public TMemoryDBInfo {
public:
    void LoadInfo(QStringList &Info) override {
        Loads << Info.join(u';');
        TMemoryDBInfo::LoadInfo(Info);
    }
    QStringList Loads;
};

// The child of that name, failing the test when there is none.
template <class W> W *Control(const QObject *Parent, const char *Name) {
    W *Widget = Parent->findChild<W *>(QLatin1String(Name));
    EXPECT_NE(Widget, nullptr) << Name;
    return Widget;
}

inline void Click(const QObject *Parent, const char *Name) {
    if (auto *Button = Control<QAbstractButton>(Parent, Name))
        Button->click();
}

// Runs Action on the modal dialog (of class D) once its loop runs.
template <class D = zv::T_dlgDataModelEditor>
void WhenModal(std::type_identity_t<std::function<void(D *)>> Action) {
    QTimer::singleShot(0, [Action] {
        auto *Dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Action(Dialog);
    });
}

// Once the real message box about to open runs: saves a picture of Widget with the box drawn
// over its middle as Name (Saved tells whether it was written), then clicks the box's Button.
inline void PictureTheNextBox(QWidget *Widget, const QString &Name,
                              QMessageBox::StandardButton Button, bool &Saved) {
    QTimer::singleShot(0, [=, &Saved] {
        auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(Box, nullptr);
        QImage Picture = Widget->grab().toImage();
        QPainter Painter(&Picture);
        const QPixmap Shown = Box->grab();
        Painter.drawPixmap((Picture.width() - Shown.width()) / 2,
                           (Picture.height() - Shown.height()) / 2, Shown);
        Painter.end();
        Saved = Picture.save(PicturePath(Name));
        Box->button(Button)->click();
    });
}

inline QString ModelText(const zv::TYCustomDBStructure &Model) {
    QStringList Lines;
    Model.SaveToStrings(Lines);
    return Lines.join(u'\n');
}

// The shop sample model with a root virtual field and a condition of two value slots.
inline void FillModel(zv::TYCustomDBStructure &Model) {
    using namespace zv;
    Model.LoadFromFile(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    TDSField *Total = Model.Fields()->Items(
        Model.AddField(yfkVirtual, QStringLiteral("OrderItems.QUANTITY * OrderItems.PRICE"),
                       QStringLiteral("Total"), nullptr));
    Total->SetFieldType(ftFloat);
    auto *Condition = new TDSCondition(&Model);
    Condition->SetDisplayFormat(QStringLiteral("Price between @ and @"));
    Condition->SetSQLExpr(QStringLiteral("Products.PRICE between '@1' and '@2'"));
    Model.Conditions()->Add(Condition);
}
