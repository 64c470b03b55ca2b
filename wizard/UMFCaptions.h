/*
 * Each function returns one fixed English text of the wizard window: the window caption, each
 * page's title and explanation, the two link-mode choices, the search progress label and the Next
 * and Finish captions. Each call builds a fresh QString from a literal, so there is no shared text
 * object and no order in which they must be set up.
 */
#pragma once

// The texts of the wizard window's pages.
#include <QString>

namespace zv {

inline QString SWizardCaption() {
    return QStringLiteral("Data Model Wizard");
}
inline QString SMainPage1() {
    return QStringLiteral("Welcome to Data Model Wizard");
}
inline QString SPage1() {
    return QStringLiteral("This wizard will help you to setup description of your data model: "
                          "list of the tables, links between them, fields and operators which "
                          "will be used in queries.");
}
inline QString SMainPage2() {
    return QStringLiteral("Tables selection");
}
inline QString SPage2() {
    return QStringLiteral("Please select the tables which can be used in the queries");
}
// The texts numbered 2_1 and 2_2 belong to the link-mode page and the search page, which come
// between the tables page and the links page.
inline QString SMainPage2_1() {
    return QStringLiteral("Table links creation mode");
}
inline QString SPage2_1() {
    return QStringLiteral("Wizard can help you to setup the links between selected tables");
}
// The CR LF sequence separates the explanation from the prompt above the two radio buttons. The
// label shows plain, word-wrapped text, so the break appears as a new line.
inline QString SPage2_1_text() {
    return QStringLiteral(
        "Here we start to setup the links between tables. There are two possible modes: manual "
        "and automatic. In automatic mode the wizard will search for equal names of the fields "
        "in different tables and set links between such fields.\r\n"
        "Please select links creation mode:");
}
inline QString SAutoMode() {
    return QStringLiteral("Automatic mode (recommended)");
}
inline QString SCustomMode() {
    return QStringLiteral("Manual mode");
}
inline QString SMainPage2_2() {
    return QStringLiteral("Automatic links creation");
}
inline QString SPage2_2() {
    return QStringLiteral(
        "Please wait while the wizard searches for possible links between selected tables");
}
inline QString SProgressCaption() {
    return QStringLiteral("Process state");
}
inline QString SMainPage3() {
    return QStringLiteral("Links setup");
}
inline QString SPage3() {
    return QStringLiteral("Please specify the links beween tables. Use buttons in the bottom of "
                          "this page to add new links and to edit existing ones");
}
inline QString SMainPage4() {
    return QStringLiteral("Fields selection");
}
inline QString SPage4() {
    return QStringLiteral("Please specify fields and groups which can be used in the queries");
}
inline QString SMainPage5() {
    return QStringLiteral("Wizard has finished setuping your data model!");
}
inline QString SPage5() {
    return QStringLiteral("Press \"Finish\" to save your work and exit.");
}
// The & marks the keyboard mnemonic. btnNextClick switches the button to SFinishCaption when the
// next page is the last one, and btnBackClick puts SNextCaption back.
inline QString SNextCaption() {
    return QStringLiteral("&Next >");
}
inline QString SFinishCaption() {
    return QStringLiteral("&Finish");
}

} // namespace zv
