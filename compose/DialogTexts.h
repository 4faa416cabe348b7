#pragma once
// Texts of the composing dialogs' message boxes: string-table texts with
// their "%s" fields filled in, and the box that reports a list file that
// could not be saved.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/Status.h"

class QWidget;

namespace compose {

// String `id` with each "%s" replaced by the next of `values`, in order.
QString FormatString(int id, const QStringList& values);

// What every list of areas shows after a read-only area (R), so that the
// user knows before writing: " (read-only)"; empty for any other area.
QString ReadOnlyMark(std::uint8_t areaFlags);

// Tells the user that `what` ("the tag lines", "the e-mail addresses") could
// not be saved, naming the file and the reason, and that the dialog stays
// open with the changes.
void ReportWriteFailure(QWidget* owner, const QString& what, const platform::Status& status);

}  // namespace compose
