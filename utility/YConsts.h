#pragma once

#include <QCoreApplication>
#include <QString>

// Translatable messages of the utility library, grouped by module.
namespace zv {

// YUtils

// YStrings

// YScanner

} // namespace zv
