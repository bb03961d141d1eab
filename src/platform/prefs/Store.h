#pragma once
// The game's persistent preferences: 32-bit integers and strings by key, on SQLite.
// Every write is on disk when the call returns; reads come from memory.
// Not thread-safe: use one Store from one thread.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ih {

class StoreError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

class Store {
public:
    // Opens (creating if missing) the store file at `path`. A file that cannot be opened, is not
    // a database, fails its integrity check or does not hold our tables throws StoreError naming
    // the file, and is left exactly as it was.
    // The path ":memory:" opens a store that lives only as long as the object.
    static std::unique_ptr<Store> open(const std::filesystem::path& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int32_t read_int(const std::string& key) const;         // missing -> 0
    void write_int(const std::string& key, int32_t value);  // throws StoreError on failure
    std::string read_string(const std::string& key) const;  // missing -> ""
    void write_string(const std::string& key, const std::string& value);
    void clear();  // for the test scenarios' "store clear"; the game never wipes preferences

    struct Entry {
        std::string key;
        bool is_int;
        int32_t int_value;
        std::string string_value;
    };
    // Every stored value, sorted by key (bytewise), an int before a string of the same key.
    std::vector<Entry> entries() const;
    const std::filesystem::path& path() const;

private:
    struct State;
    explicit Store(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace ih
