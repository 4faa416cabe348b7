/*
 * Looks a message up in the archive by board, conference and number, flips its star there and then
 * passes the new state to the packet model. The archive is opened for each toggle and written
 * first, so the model hears only of a star that was stored; otherwise a box tells why.
 */
#include "browse/Stars.h"

#include <QString>
#include <string>

#include "archive/Archive.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "platform/Cp437.h"
#include "resources/StringTable.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace {

constexpr int kNotArchivedString = 1818;

}  // namespace

namespace browse {

void ToggleStar(QWidget* owner, model::PacketModel& model, const packet::MessageHeader& record) {
    if (model.Packet() == nullptr) return;
    archive::Archive archive;
    platform::Status status = archive.Open(archive::DefaultPath());
    const std::string board = platform::DecodeCp437(model.Packet()->GetBbsId());
    // A failed open is carried into the result, so the tests below handle it like a failed lookup.
    platform::Result<archive::Found> found =
        status ? archive.Find(board, record.Conference, record.Number) : platform::Result<archive::Found>(status);
    if (found && found->id == 0) {
        ui::MessageBox(owner, resources::LoadString(kNotArchivedString), ui::Text("Star Message"),
                       ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    if (found) status = archive.SetStarred(found->id, !found->starred);
    if (!found || !status) {
        ui::MessageBox(owner, QString::fromStdString(found ? status.message() : found.status().message()),
                       ui::Text("Star Message"), ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    // The looked-up entry still holds the star as it was before the write, so its opposite is the
    // new state.
    model.ChangeStar(record, !found->starred);
}

}  // namespace browse
