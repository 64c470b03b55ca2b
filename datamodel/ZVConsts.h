#pragma once

#include <QCoreApplication>
#include <QString>

// Translatable messages of the core library, grouped by module.
namespace zv {

// zvglobal

// ydbstruc

// ydbinfo

} // namespace zv
