#pragma once

// The wizard library's module state: the host's model-text callbacks and the callback database
// information, set by initwizard; the information lives until donewizard.
#include "wizard/YCBDBInfo.h"

#include <memory>

namespace zv {

inline TWizTextFunc MFGetStructureText = nullptr;
inline TWizTextProc MFSetStructureText = nullptr;
inline TWizTextProc MFFreeText = nullptr;
inline std::unique_ptr<TYCallbackDBInfo> MFCallbackDBInfo;

} // namespace zv
