#pragma once
// Drop-down pickers: filling one whose entries stand for ids, and how every
// picker of the app (drop-down lists, spin boxes, sliders) treats the mouse
// wheel.
#include <QComboBox>
#include <QStringList>

class QApplication;

namespace tovrane::app {

// Shows texts, each standing for the id at the same index, with selection
// chosen (none when it is not among the ids). The entries are replaced only
// when they changed, so an open list is not disturbed; no signal is sent.
void setPickerEntries(QComboBox* picker, const QStringList& texts, const QStringList& ids, const QString& selection);

// From now on every picker of application leaves the mouse wheel to what
// holds it (the page, which scrolls) unless the user gave it the focus with
// a click or the keyboard. The wheel itself gives a picker no focus, and
// focus the program moved there does not count: scrolling a page with the
// pointer over a picker never changes a setting. Scroll bars are no pickers.
void leaveWheelToPages(QApplication& application);

}  // namespace tovrane::app
