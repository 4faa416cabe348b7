/*
 * Fills and picks the texts the composing dialogs show. Field values go in from left to right, the
 * read-only mark follows what PostingRulesOf says of an area's flags, and a failed save is only
 * reported here, with nothing retried.
 */
#include "compose/DialogTexts.h"

#include "compose/AreaRules.h"
#include "ui/Dialogs.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace compose {

namespace {
constexpr int kReadOnlyMarkString = 1301;
}  // namespace

QString FormatString(int id, const QStringList& values) {
    QString text = resources::LoadString(id);
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        text.replace(at, 2, value);
        // Continues behind the inserted value, so a "%s" inside a file name or a reason is not
        // taken for the next field.
        from = at + value.size();
    }
    return text;
}

QString ReadOnlyMark(std::uint8_t areaFlags) {
    return PostingRulesOf(areaFlags).readOnly ? resources::LoadString(kReadOnlyMarkString) : QString();
}

void ReportWriteFailure(QWidget* owner, const QString& what, const platform::Status& status) {
    const QString text = ui::Text("%1 could not be saved:\n%2\n\nYour changes are kept while this dialog stays open.")
                             .arg(what, QString::fromStdString(status.message()));
    ui::MessageBox(owner, text, ui::Text("File Not Saved"), ui::Icon::Exclamation, ui::Buttons::Ok);
}

}  // namespace compose
