#pragma once

// The label of the return key the platform's keyboards show; kept for callers, since a desktop keyboard has one
// Enter key whatever the label.
enum class UIReturnKeyType { defaultType, go, next, done, send, search };
