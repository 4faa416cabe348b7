// zyvqwk-make-demo OUTDIR: writes the demo packet OUTDIR/DEMO.QWK and its old
// reply packet OUTDIR/DEMO.REP. The build runs it, so that no binary packet
// is kept in the sources.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "tools/demo/DemoPacket.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: zyvqwk-make-demo OUTDIR\n";
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::cerr << "zyvqwk-make-demo: cannot create " << directory.string() << ": " << error.message() << '\n';
        return 1;
    }
    for (const platform::Status& status :
         {demo::DemoPacket().WriteQwk(directory / "DEMO.QWK"), demo::DemoReplies().WriteRep(directory / "DEMO.REP")}) {
        if (!status) {
            std::cerr << "zyvqwk-make-demo: " << status.message() << '\n';
            return 1;
        }
    }
    return 0;
}
