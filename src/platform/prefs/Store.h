#pragma once
// The game's persistent preferences: 32-bit integers and strings by key, on SQLite.
// Every write is on disk when the call returns (or, inside a Batch, when the batch commits);
// reads come from memory. Not thread-safe: use one Store from one thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ih {

class StoreError : public std::runtime_error {
public:
    // `untouched`: the file on disk is exactly as it was before the store looked at it (a
    // refused file), so the player can be told so. False for a failed write, a failed creation.
    explicit StoreError(const std::string& what, bool untouched = false)
        : runtime_error(what), untouched_(untouched) {}
    bool untouched() const { return untouched_; }

private:
    bool untouched_;
};

class Store {
public:
    // Opens the store file at `path`, creating it when it is missing or empty. A new store comes
    // into being complete: it is built beside its final name, synced and renamed into place.
    // An existing file is judged on a private copy, after SQLite has recovered that copy's hot
    // journal or write-ahead log; only a file that passes is opened in place (where SQLite then
    // recovers it as on the copy). A file that is not ours (another program's database, not a
    // regular file), is damaged (bad header, not a whole number of pages, fails its integrity
    // check, odd tables) or cannot be written (read-only file, folder or disk) throws a
    // StoreError naming the file with untouched() true: nothing in or beside it was changed.
    // The path ":memory:" opens a store that lives only as long as the object.
    static std::unique_ptr<Store> open(const std::filesystem::path& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A write that fails throws StoreError saying what was not saved; memory and file keep the
    // values of the last successful commit.
    int32_t read_int(std::string_view key) const;           // missing -> 0
    void write_int(const std::string& key, int32_t value);
    std::string read_string(const std::string& key) const;  // missing -> ""
    void write_string(const std::string& key, const std::string& value);
    void clear();  // one commit (or part of a Batch): the scenarios' "store clear" and a new gym

    // The writes of one player action, committed together or not at all. Writes inside it are
    // seen by reads at once and reach the disk in one commit at commit(); a batch that dies
    // uncommitted (an exception on its way out) takes its writes back. Batches nest: only the
    // outermost commits.
    //     ih::Store::Batch purchase(store, "the purchase");
    //     ... writes ...
    //     purchase.commit();
    class Batch {
    public:
        Batch(Store& store, std::string action);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void commit();

    private:
        Store& store_;
        bool done_ = false;
    };

    struct Entry {
        std::string key;
        bool is_int;
        int32_t int_value;
        std::string string_value;
    };
    // Every stored value, sorted by key (bytewise), an int before a string of the same key.
    std::vector<Entry> entries() const;
    const std::filesystem::path& path() const;
    // Runs after every commit that reached the file, for a front end whose files live in memory
    // until it copies them out (the page: to the browser's storage).
    void on_commit(std::function<void()> hook);

    // What marks a file as ours: SQLite's application id and the layout version in user_version.
    static constexpr int32_t application_id = 0x49726f6e;  // "Iron"
    static constexpr int32_t layout_version = 2;  // 2: each value carries a checksum

private:
    struct State;
    explicit Store(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace ih
