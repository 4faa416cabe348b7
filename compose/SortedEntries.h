#pragma once
// The sorted list boxes and combo boxes of the composing dialogs: entries in
// ascending alphabetical order without regard to case (equal texts in any
// case keep a fixed order: by their exact text, then by arrival), and the
// prefix search of a list box that selects "the first entry that begins with"
// a text, case ignored.
#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QComboBox;
class QListWidget;

namespace compose {

// Adds `text` in its sorted place; the row it got.
int AddSorted(QComboBox* combo, const QString& text, const QVariant& data = {});
int AddSorted(QListWidget* list, const QString& text);

// The first row, in list order, whose text begins with `prefix` (case
// ignored); -1 when none does.
int FindPrefix(const QAbstractItemModel& model, const QString& prefix);

}  // namespace compose
