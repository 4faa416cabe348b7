/*
 * Shows a fixed-size box with the logo, the name, a version line and an OK button. The logo sits
 * at a pixel position, while the other controls are placed by hand through DialogUnits instead of
 * a Qt layout. The constructor sets the font first because the units are measured from it, then
 * sizes the window in the same units. The version text is only stored there; SetupWindow puts it
 * into its label.
 */
#include "app/AboutDlg.h"

#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "app/LogoWin.h"
#include "ui/ControlId.h"
#include "ui/Text.h"

namespace {

constexpr QPoint kLogoOrigin{14, 8};
constexpr int kVersionTextId = 311;

// The dialog is laid out in dialog units of its font (a quarter of the
// average letter width, an eighth of the line height), widened or lowered
// where the fixed-size logo would not fit.
class DialogUnits {
public:
    DialogUnits(const QFont& font, double minimumWidth, double minimumGroupTop) {
        const QFontMetricsF metrics(font);
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // 188 is the dialog's width and 69 the top of the group box, both in units, so the second
        // operand is the smallest unit that leaves room for the logo. A minimum width of 376
        // pixels, for example, keeps x_ at 2.0 or more.
        x_ = std::max(metrics.horizontalAdvance(letters) / letters.size() / 4.0, minimumWidth / 188.0);
        y_ = std::max(metrics.height() / 8.0, minimumGroupTop / 69.0);
    }
    QRect Rect(int left, int top, int width, int height) const {
        return QRect(qRound(left * x_), qRound(top * y_), qRound(width * x_), qRound(height * y_));
    }

private:
    double x_;
    double y_;
};

}  // namespace

AboutDlg::AboutDlg(QWidget* parent, const QString& version)
    : TCDialog(parent), version_(version), logo_(nullptr) {
    setWindowTitle(ui::Text("About Zyvqwk"));
    OpenHelpOnF1(kHelpContext);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The logo's left margin of 14 pixels is counted again on its right, and 4 pixels are kept
    // between its lower edge and the group box.
    const DialogUnits units(font(), kLogoOrigin.x() * 2 + LogoWin::kWidth, kLogoOrigin.y() + LogoWin::kHeight + 4);

    auto* group = new QGroupBox(this);
    group->setGeometry(units.Rect(5, 69, 177, 86));
    auto* name = new QLabel(ui::Text("Zyvqwk"), this);
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    name->setGeometry(units.Rect(15, 80, 159, 8));
    versionText_ = new QLabel(this);
    versionText_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    versionText_->setGeometry(units.Rect(15, 92, 159, 8));
    ui::SetControlId(versionText_, kVersionTextId);

    auto* ok = new QPushButton(ui::Text("&OK"), this);
    ok->setDefault(true);
    ok->setGeometry(units.Rect(69, 159, 50, 14));
    ui::SetControlId(ok, kOk);
    connect(ok, &QPushButton::clicked, this, &AboutDlg::accept);

    logo_ = new LogoWin(this, kLogoOrigin);
    setFixedSize(units.Rect(0, 0, 188, 177).size());
}

void AboutDlg::SetupWindow() { versionText_->setText(version_); }
