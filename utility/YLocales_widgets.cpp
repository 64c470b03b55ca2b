// The locale tree on a tree widget.
#include "YLocales.h"

#include "platform/strutils.h"

#include <QHash>
#include <QTreeWidget>

namespace zv {

namespace {

QTreeWidgetItem *NewItem(const QString &Text, LCID Locale) {
    auto *Item = new QTreeWidgetItem(QStringList{Text});
    Item->setData(0, Qt::UserRole, Locale);
    return Item;
}

// A language with at most one locale shows that locale in its place.
void FoldSingleLocale(QTreeWidgetItem &Language) {
    if (Language.childCount() > 1)
        return;
    if (QTreeWidgetItem *Only = Language.child(0)) {
        Language.setText(0, Only->text(0));
        Language.setData(0, Qt::UserRole, Only->data(0, Qt::UserRole));
    }
    qDeleteAll(Language.takeChildren());
}

} // namespace

// One node per language (the language part of its first locale's name, trimmed, and that
// locale's LCID), its locales below it.
void GetLocaleTree(QTreeWidget *TreeView) {
    TreeView->clear();
    TLocaleList Locales;
    GetLocaleList(Locales, lloSub);
    QHash<LCID, QTreeWidgetItem *> Languages;
    for (const TLocaleItem &Locale : Locales) {
        QTreeWidgetItem *&Language = Languages[GetPrimaryLangID(Locale.Locale)];
        if (!Language) {
            Language = NewItem(TrimCtl(Locale.Name.section(u'(', 0, 0)), Locale.Locale);
            TreeView->addTopLevelItem(Language);
        }
        Language->addChild(NewItem(Locale.Name, Locale.Locale));
    }
    TreeView->sortItems(0, Qt::AscendingOrder);
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i)
        FoldSingleLocale(*TreeView->topLevelItem(i));
}

} // namespace zv
