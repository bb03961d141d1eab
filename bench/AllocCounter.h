#pragma once
// Counts heap allocations (operator new and the malloc family, from the program and from every
// shared library it loaded) while a Counting object lives, without replacing operator new for
// the whole benchmark binary: the calls are rerouted through the loaded objects' import slots
// for that window only, and put back after.
#include <cstddef>
#include <cstdint>

namespace alloccount {

struct Totals {
    uint64_t calls = 0;
    uint64_t bytes = 0;
};

// Only one at a time. With `record_sites`, each distinct call stack is kept with its count.
class Counting {
public:
    explicit Counting(bool record_sites = false);
    ~Counting();
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;

    Totals totals() const;
    // The call stacks seen, busiest first, symbolised as far as the dynamic symbols go;
    // `addr2line -Cfpe MODULE OFFSET` names the rest.
    void print_sites(std::size_t max_sites) const;
};

}  // namespace alloccount
