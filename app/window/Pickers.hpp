#pragma once
// Drop-down pickers: filling one whose entries stand for ids, and how every
// picker of the app (drop-down lists, spin boxes, sliders) treats the mouse
// wheel, the page keys and the focus.
#include <QComboBox>
#include <QStringList>

class QApplication;
class QStyle;

namespace tovrane::app {

// Shows texts, each standing for the id at the same index, with selection
// chosen (none when it is not among the ids). The entries are replaced only
// when they changed, so an open list is not disturbed; no signal is sent.
void setPickerEntries(QComboBox* picker, const QStringList& texts, const QStringList& ids, const QString& selection);

// From now on no picker of application takes the mouse wheel or the page
// keys: a turn over one, and Page Up or Page Down while one has the focus,
// go to what holds it (the page, which scrolls), so scrolling a page never
// changes a setting. The wheel moves only through a drop-down's open list,
// as on the Mac, where the choice still takes a click or Return; the other
// keys and clicks change a picker as ever. The wheel gives a picker no
// focus either. Scroll bars are no pickers.
// Nor does any control that its page has scrolled out of view take a key,
// whatever kind it is (a radio button, a key field, a button): the page
// takes the focus then, as a click on its background does, and the key
// (the arrows scroll it); a modifier key alone (Shift, Ctrl) changes
// nothing and leaves the focus where it is. Tab and Shift+Tab still move on
// from there.
void leaveScrollingToPages(QApplication& application);

// base, drawing a ring round every picker that has the focus, however it
// got it: a click leaves the focus there too, and the keys then change the
// picker.
QStyle* framingFocusedPickers(QStyle* base);

}  // namespace tovrane::app
