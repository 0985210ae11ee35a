#pragma once

// Which program the core library runs in. The share program's core differs where the app's needs the application
// object (background tasks, banners, telephony and text messages, the icon badge); that program sets its kind once
// at start, before anything asks.
enum class ProgramKind { app, shareExtension };

namespace ProgramKindExt {

ProgramKind current();
void setCurrent(ProgramKind kind);

} // namespace ProgramKindExt
