#pragma once

// Marks the public API of the libraries; everything else is hidden.
#define ZV_EXPORT __attribute__((visibility("default")))
