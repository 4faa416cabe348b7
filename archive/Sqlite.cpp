/*
 * Wraps SQLite's handles in objects that release them and turns its result codes into Status. A
 * Connection is opened before use, and Statements and Transactions hold a reference to it, so it
 * must outlive them. A Statement is bound, stepped and reset for its next round; if it could not
 * be prepared, the reason is held back until Step or Run gives it.
 */
#include "archive/Sqlite.h"

#include <mutex>

namespace archive::sql {

namespace {

// SQLite counts every allocation under one process-wide lock unless told not
// to, which an import pays on each of its millions of allocations. It can be
// told only before its first use; later the call fails and changes nothing.
void ConfigureOnce() {
    static std::once_flag once;
    std::call_once(once, [] { (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

Connection::~Connection() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
}

platform::Status Connection::Open(const std::filesystem::path& file, bool create) {
    ConfigureOnce();
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use one
    // at the same time.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still gives a handle, which holds the message and has to be
        // closed. The message is therefore read first.
        platform::Status failure = Failure("cannot open " + file.string());
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return failure;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another process (the program beside a script) may hold the lock for a while.
    sqlite3_busy_timeout(db_, 10000);
    return platform::Status::Ok();
}

platform::Status Connection::Execute(std::string_view statements) {
    // sqlite3_exec wants a terminating zero, which a string_view does not promise.
    const std::string text(statements);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return Failure("the archive");
    return platform::Status::Ok();
}

platform::Status Connection::Failure(std::string_view doing) const {
    const char* message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    return platform::Status::Error(std::string(doing) + ": " + message);
}

Statement::Statement(const Connection& db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        // Taken at once, because the next call on the connection would replace SQLite's message.
        prepared_ = db.Failure("the archive");
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

// SQLITE_TRANSIENT has SQLite copy the bytes, here and in BindBlob, so the caller's buffer need
// not outlast the call.
Statement& Statement::Bind(int index, std::string_view text) {
    // An empty view may have no data at all, which SQLite would take for NULL.
    sqlite3_bind_text(stmt_, index, text.data() != nullptr ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

// `status` is set only when stepping stops; while rows come it keeps its old value.
bool Statement::Step(platform::Status& status) {
    if (stmt_ == nullptr) {
        status = prepared_;
        return false;
    }
    const int result = sqlite3_step(stmt_);
    if (result == SQLITE_ROW) return true;
    status = result == SQLITE_DONE ? platform::Status::Ok() : db_.Failure("the archive");
    return false;
}

platform::Status Statement::Run() {
    platform::Status status;
    while (Step(status)) {
    }
    // Also done after a failure, so the statement can be bound again; the status has already been
    // taken.
    Reset();
    return status;
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the bindings, and a value of the last round could slip into the
    // next.
    sqlite3_clear_bindings(stmt_);
}

std::string Statement::Text(int column) const {
    // The text is asked for before its length, since this call may convert the column and the
    // length must be that of the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                           : std::string();
}

// The view points into SQLite's memory: copy it before the next Step or Reset, or before the
// statement goes.
std::string_view Statement::Blob(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return bytes != nullptr ? std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                            : std::string_view();
}

Transaction::Transaction(Connection& db) : db_(db) {
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not at
    // the first change.
    begun_ = db_.Execute("BEGIN IMMEDIATE");
    open_ = begun_.ok();
}

Transaction::~Transaction() {
    if (open_) (void)db_.Execute("ROLLBACK");
}

platform::Status Transaction::Commit() {
    platform::Status status = db_.Execute("COMMIT");
    // After a failed COMMIT `open_` stays true, and the destructor rolls back.
    if (status) open_ = false;
    return status;
}

}  // namespace archive::sql
