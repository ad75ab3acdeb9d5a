#pragma once
// Where tovra-server keeps installs, record registrations and push registrations: one
// SQLite file (the default), or a PostgreSQL database that several servers may share.
//
// Both engines get the same tables from one versioned list of migrations, applied in order
// at the first start and recorded in schema_version; a file made before that table existed
// holds the tables of version 1 and is taken as such, rows kept. Every value reaches SQL as
// a bound parameter. A PostgreSQL store keeps a small pool of connections; SQLite one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One statement in the words of each engine: SQLite numbers its values ?1, ?2…,
// PostgreSQL $1, $2….
struct Sql {
    const char* sqlite;
    const char* postgres;
};

class Store {
public:
    // `where`: a file path, or a postgresql:// (or postgres://) address for libpq.
    static std::unique_ptr<Store> open(const std::string& where, int connections, std::string& error);
    static bool isPostgres(const std::string& where);
    // `where` as a log may show it: an address without its password.
    static std::string shown(const std::string& where);

    virtual ~Store() = default;
    // Runs one statement, its own transaction; the number of rows it changed, or −1.
    virtual int write(const Sql& sql, const std::vector<std::string>& values) = 0;
    // The first column of the first row of a query of ours (counts for tests and the load
    // test; never built from a request), or −1.
    virtual int64_t number(const std::string& query) = 0;
    // The schema version the database holds.
    virtual int version() = 0;
};

// The newest schema version this server makes.
int latestSchemaVersion();
