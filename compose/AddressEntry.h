#pragma once
// One person of the address book: last name, first name and e-mail address,
// UTF-8 texts as the address file holds them.
#include <string>

struct AddressEntry {
    std::string LastName;
    std::string FirstName;
    std::string EMail;

    bool operator==(const AddressEntry&) const = default;
};
