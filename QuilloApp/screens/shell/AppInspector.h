#pragma once

class AppWindow;

// The end-to-end test's eyes on the app, on only when QUILLO_APP_TRACE=1:
// each line "items" on standard input is answered on standard output with
// one line per visible named item whose centre is inside the window, in
// drawing order (later lines are drawn above earlier ones):
//   item <objectName> <centre x> <centre y> <enabled 0|1> <text>
// then one line for each popup still coming up or going down:
//   moving <objectName>
// and "end".
// The centre is in screen coordinates; the text is the item's "text" or
// "title" property, if it has one. Input the window was sent before the
// line is handled before the answer, which waits for the window's real view
// (its first frame may be a stand-in without controls).
namespace AppInspector {

void attach(AppWindow& window);

} // namespace AppInspector
