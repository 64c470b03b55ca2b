#pragma once

// Titles files and the titles editor.
#include "titledit_merge.h"

#include "platform/component.h"
#include "platform/sysutils.h"

#include <QDialog>
#include <QPointer>
#include <QTableWidget>

#include <vector>

class QMenu;
class QPushButton;
class QTabWidget;

namespace zv {

// A grid of titles: one row per default line, its default text under "English" (read only)
// and the translation under "Translated".
class ZV_EXPORT TYTitlesGrid : public QTableWidget {
public:
    explicit TYTitlesGrid(QWidget *Parent = nullptr);

    // One row per line of Defaults; the translation is the text Titles gives for its name.
    void Fill(const QStringList &Defaults, const QStringList &Titles);
    // "name=translation" per row, the name taken from the default line.
    QStringList TitleLines() const;

private:
    QStringList FNames;
};

// The titles editor: a grid per section of the default table in tabs, or one grid when the
// table has no sections; titles load from ".ttl" and ".qry" files and save to ".ttl" files.
class ZV_EXPORT T_dlgTitlesEdit : public TComponentT<QDialog> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(T_dlgTitlesEdit)

public:
    explicit T_dlgTitlesEdit(QWidget *Parent = nullptr);

    const QStringList &DefTitles() const { return FDefTitles; }
    void SetDefTitles(const QStringList &Strings) { FDefTitles = Strings; }

    // Builds the grids from the default table and Titles, replacing those built before.
    void Init(const QStringList &Titles);
    // The edited titles: per section its header, its lines and an empty line; without
    // sections the lines only.
    void SaveToTitlesSections(QStringList &Strings) const;

    // Asks for a file, merges it over the default table and shows it; fires OnChange.
    void LoadFromFile();
    // Asks for a file name (".ttl" added when it has no extension) and writes the titles.
    void SaveToFile();

    // Fired when a translation is edited and after a file was loaded.
    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

    // What Init built: the tabs (nullptr without sections) and the grids in section order.
    QTabWidget *PageControl() const { return FPageControl; }
    const std::vector<TYTitlesGrid *> &Grids() const { return FGrids; }
    QMenu *TitlesMenu() const { return pmTitles; }

protected:
    void contextMenuEvent(QContextMenuEvent *Event) override;

private:
    TYTitlesGrid *NewGrid(QWidget *Parent);

    QWidget *pnlMain;
    QMenu *pmTitles;
    QStringList FDefTitles;
    QPointer<QWidget> FContent; // the tabs or the single grid
    QTabWidget *FPageControl = nullptr;
    std::vector<TYTitlesGrid *> FGrids;
    QStringList FSectionNames; // kept apart: tab texts may gain mnemonics from the style
    TNotifyEvent FOnChange;
};

} // namespace zv
