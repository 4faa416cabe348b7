#pragma once
// A thin owner of SQLite's C interface: one connection, prepared statements
// that finalize themselves, and transactions that roll back unless
// committed. Failures carry SQLite's own message.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace archive::sql {

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (creating when `create`) the database file.
    platform::Status Open(const std::filesystem::path& file, bool create);
    // Runs statements that return no rows.
    platform::Status Execute(std::string_view statements);
    // The failure of the last call, with what was being done.
    platform::Status Failure(std::string_view doing) const;
    sqlite3* Handle() const { return db_; }
    std::int64_t LastRowId() const { return sqlite3_last_insert_rowid(db_); }
    int Changes() const { return sqlite3_changes(db_); }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(const Connection& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Whether it was prepared; the reason otherwise.
    const platform::Status& Prepared() const { return prepared_; }

    // Parameters count from 1, as SQLite's do.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindBlob(int index, std::string_view bytes);
    // One step: true while a row is there; `status` says why it stopped
    // when it did not end normally.
    bool Step(platform::Status& status);
    // Runs a statement that returns no row.
    platform::Status Run();
    void Reset();

    std::int64_t Integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const;
    std::string_view Blob(int column) const;

private:
    const Connection& db_;
    sqlite3_stmt* stmt_ = nullptr;
    platform::Status prepared_;
};

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless Commit.
class Transaction {
public:
    explicit Transaction(Connection& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    const platform::Status& Begun() const { return begun_; }
    platform::Status Commit();

private:
    Connection& db_;
    platform::Status begun_;
    bool open_ = false;
};

}  // namespace archive::sql
