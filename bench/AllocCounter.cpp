/*
 * Swaps the addresses in the loaded objects' import tables for hooks that count a request and then
 * call the real allocator. The Counting constructor looks up the real functions, collects the
 * matching slots, saves what each one holds, writes the hook in and zeroes the totals; the
 * destructor writes the saved values back. In between, a hook passes its size to note, which adds
 * to the shared atomics and, if asked, files the call stack in a fixed table that print_sites
 * later sorts and symbolises.
 */
#include "AllocCounter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace alloccount {
namespace {

std::atomic<uint64_t> calls{0};
std::atomic<uint64_t> bytes{0};
std::atomic<bool> want_sites{false};
// Above zero inside a hook: operator new's own malloc, or the unwinder's, is not counted again.
thread_local int depth = 0;

// Raises depth for a scope. The destructor lowers it even when the real operator new throws, so
// counting resumes on this thread after a failed allocation.
struct Nested {
    Nested() { ++depth; }
    ~Nested() { --depth; }
};

// ---- call sites ---------------------------------------------------------------------------

constexpr int site_frames = 10;
// record_site, note and the hook itself: all kept out of line so this is exact.
constexpr int own_frames = 3;
constexpr std::size_t site_capacity = 1024;

// One distinct call stack. A hash of 0 marks a free entry, and only the first frames elements of
// pc are meaningful.
struct Site {
    uint64_t hash = 0;
    uint64_t count = 0;
    int frames = 0;
    void* pc[site_frames];
};
// Fixed storage: the table must not allocate while it is being filled from inside a hook.
Site sites[site_capacity];
std::atomic<uint64_t> sites_dropped{0};
std::atomic_flag sites_lock = ATOMIC_FLAG_INIT;

// Must run with depth raised, as note does it, because the unwinder may allocate.
[[gnu::noinline]] void record_site() {
    void* pc[site_frames + own_frames];
    // The first three addresses lie in record_site, note and the hook, so of the 13 requested at
    // most 10 are left, starting in the code that called the hook. A stack too short to leave any
    // is counted but not filed.
    int n = backtrace(pc, site_frames + own_frames) - own_frames;
    if (n <= 0) return;
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < n; ++i) h = (h ^ reinterpret_cast<uintptr_t>(pc[own_frames + i])) * 1099511628211ull;
    // 0 means a free entry, so a stack that hashes to 0 takes 1 instead.
    if (h == 0) h = 1;
    // Unwinding and hashing are already done, so the lock covers just the search and the update.
    while (sites_lock.test_and_set(std::memory_order_acquire)) {
    }
    // Linear probing: a hash of 2047 starts at entry 1023, and if that holds another stack the
    // search goes on at 0. The hash alone identifies a stack; the addresses are not compared.
    std::size_t i = h % site_capacity;
    for (std::size_t probes = 0; probes < site_capacity; ++probes, i = (i + 1) % site_capacity) {
        Site& s = sites[i];
        if (s.hash == h) {
            ++s.count;
            break;
        }
        if (s.hash == 0) {
            s.hash = h;
            s.count = 1;
            s.frames = n;
            std::memcpy(s.pc, pc + own_frames, sizeof(void*) * static_cast<std::size_t>(n));
            break;
        }
        // A match or a free entry has left the loop by now, so this counts a call just when all
        // 1024 entries hold other stacks.
        if (probes + 1 == site_capacity) sites_dropped.fetch_add(1, std::memory_order_relaxed);
    }
    sites_lock.clear(std::memory_order_release);
}

// Counts the size asked for, before the real call, so a request that then fails is counted too.
[[gnu::noinline]] void note(std::size_t size) {
    if (depth != 0) return;
    calls.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
    if (want_sites.load(std::memory_order_relaxed)) {
        // The hook raises depth only after note returns, so without this guard the unwinder's own
        // allocations would come back into note.
        Nested guard;
        record_site();
    }
}

// ---- the hooks ----------------------------------------------------------------------------

using Malloc = void* (*)(std::size_t);
using Calloc = void* (*)(std::size_t, std::size_t);
using Realloc = void* (*)(void*, std::size_t);
using PosixMemalign = int (*)(void**, std::size_t, std::size_t);
using AlignedAlloc = void* (*)(std::size_t, std::size_t);
using New = void* (*)(std::size_t);
using NewNothrow = void* (*)(std::size_t, const std::nothrow_t&);
using NewAligned = void* (*)(std::size_t, std::align_val_t);

// Filled by the first Counting and kept for later ones. The hooks call through these without a
// null check, so they must be set before a slot is rerouted.
Malloc real_malloc;
Calloc real_calloc;
Realloc real_realloc;
PosixMemalign real_posix_memalign;
AlignedAlloc real_aligned_alloc;
AlignedAlloc real_memalign;
New real_new;
New real_new_array;
NewNothrow real_new_nothrow;
NewNothrow real_new_array_nothrow;
NewAligned real_new_aligned;
NewAligned real_new_array_aligned;

// The hooks share this shape: note first, at the caller's depth, then the real call with depth
// raised. With the guard first, note would ignore every call.
[[gnu::noinline]] void* hook_malloc(std::size_t n) {
    note(n);
    Nested guard;
    return real_malloc(n);
}
[[gnu::noinline]] void* hook_calloc(std::size_t k, std::size_t n) {
    note(k * n);
    Nested guard;
    return real_calloc(k, n);
}
// Counts the full new size, not the growth: taking a block from 100 to 150 bytes adds 150.
[[gnu::noinline]] void* hook_realloc(void* p, std::size_t n) {
    note(n);
    Nested guard;
    return real_realloc(p, n);
}
[[gnu::noinline]] int hook_posix_memalign(void** out, std::size_t a, std::size_t n) {
    note(n);
    Nested guard;
    return real_posix_memalign(out, a, n);
}
[[gnu::noinline]] void* hook_aligned_alloc(std::size_t a, std::size_t n) {
    note(n);
    Nested guard;
    return real_aligned_alloc(a, n);
}
[[gnu::noinline]] void* hook_memalign(std::size_t a, std::size_t n) {
    note(n);
    Nested guard;
    return real_memalign(a, n);
}
// The real operator new usually gets its memory from malloc, whose slot in the C++ library is
// rerouted too; the raised depth makes the pair count once.
[[gnu::noinline]] void* hook_new(std::size_t n) {
    note(n);
    Nested guard;
    return real_new(n);
}
[[gnu::noinline]] void* hook_new_array(std::size_t n) {
    note(n);
    Nested guard;
    return real_new_array(n);
}
[[gnu::noinline]] void* hook_new_nothrow(std::size_t n, const std::nothrow_t& t) {
    note(n);
    Nested guard;
    return real_new_nothrow(n, t);
}
[[gnu::noinline]] void* hook_new_array_nothrow(std::size_t n, const std::nothrow_t& t) {
    note(n);
    Nested guard;
    return real_new_array_nothrow(n, t);
}
[[gnu::noinline]] void* hook_new_aligned(std::size_t n, std::align_val_t a) {
    note(n);
    Nested guard;
    return real_new_aligned(n, a);
}
[[gnu::noinline]] void* hook_new_array_aligned(std::size_t n, std::align_val_t a) {
    note(n);
    Nested guard;
    return real_new_array_aligned(n, a);
}

// One import to reroute. The casts to void* drop the types, so hook and real must both have the
// signature that symbol names.
struct Hook {
    const char* symbol;
    void* hook;
    void** real;
};

const Hook hooks[] = {
    {"malloc", reinterpret_cast<void*>(&hook_malloc), reinterpret_cast<void**>(&real_malloc)},
    {"calloc", reinterpret_cast<void*>(&hook_calloc), reinterpret_cast<void**>(&real_calloc)},
    {"realloc", reinterpret_cast<void*>(&hook_realloc), reinterpret_cast<void**>(&real_realloc)},
    {"posix_memalign", reinterpret_cast<void*>(&hook_posix_memalign), reinterpret_cast<void**>(&real_posix_memalign)},
    {"aligned_alloc", reinterpret_cast<void*>(&hook_aligned_alloc), reinterpret_cast<void**>(&real_aligned_alloc)},
    {"memalign", reinterpret_cast<void*>(&hook_memalign), reinterpret_cast<void**>(&real_memalign)},
    {"_Znwm", reinterpret_cast<void*>(&hook_new), reinterpret_cast<void**>(&real_new)},
    {"_Znam", reinterpret_cast<void*>(&hook_new_array), reinterpret_cast<void**>(&real_new_array)},
    {"_ZnwmRKSt9nothrow_t", reinterpret_cast<void*>(&hook_new_nothrow), reinterpret_cast<void**>(&real_new_nothrow)},
    {"_ZnamRKSt9nothrow_t", reinterpret_cast<void*>(&hook_new_array_nothrow),
     reinterpret_cast<void**>(&real_new_array_nothrow)},
    {"_ZnwmSt11align_val_t", reinterpret_cast<void*>(&hook_new_aligned), reinterpret_cast<void**>(&real_new_aligned)},
    {"_ZnamSt11align_val_t", reinterpret_cast<void*>(&hook_new_array_aligned),
     reinterpret_cast<void**>(&real_new_array_aligned)},
};

// ---- rerouting the import slots -----------------------------------------------------------

struct Patch {
    void** slot;
    void* hook;
    void* original;
    bool read_only;  // in the object's RELRO range: writable only while we write
};

struct Collect {
    std::vector<Patch> patches;
};

const Hook* hook_for(const char* symbol) {
    for (const Hook& h : hooks)
        if (std::strcmp(h.symbol, symbol) == 0) return &h;
    return nullptr;
}

// Called by dl_iterate_phdr for one loaded object at a time; returning 0 asks for the next. It
// lists slots and writes none, so patching starts after the walk has ended.
int collect_object(dl_phdr_info* info, std::size_t, void* data) {
    auto& out = static_cast<Collect*>(data)->patches;
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    // libc and the loader call their own allocator directly; the vDSO holds no imports.
    if (std::strstr(name, "libc.so") || std::strstr(name, "ld-linux") || std::strstr(name, "linux-vdso")) return 0;
    const ElfW(Addr) base = info->dlpi_addr;
    const ElfW(Dyn)* dyn = nullptr;
    ElfW(Addr) relro_lo = 0, relro_hi = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_DYNAMIC) dyn = reinterpret_cast<const ElfW(Dyn)*>(base + ph.p_vaddr);
        if (ph.p_type == PT_GNU_RELRO) {
            relro_lo = base + ph.p_vaddr;
            relro_hi = relro_lo + ph.p_memsz;
        }
    }
    if (!dyn) return 0;
    // The loader has already turned these into addresses, except where it could not.
    auto address = [base](ElfW(Addr) v) { return v < base ? v + base : v; };
    const ElfW(Sym)* symtab = nullptr;
    const char* strtab = nullptr;
    const ElfW(Rela)* tables[2] = {nullptr, nullptr};
    std::size_t sizes[2] = {0, 0};
    // The tags come in no fixed order, so they are gathered before a table is read. Index 0 is the
    // PLT relocations, index 1 the general ones, with sizes in bytes.
    for (const ElfW(Dyn)* d = dyn; d->d_tag != DT_NULL; ++d) {
        switch (d->d_tag) {
            case DT_SYMTAB: symtab = reinterpret_cast<const ElfW(Sym)*>(address(d->d_un.d_ptr)); break;
            case DT_STRTAB: strtab = reinterpret_cast<const char*>(address(d->d_un.d_ptr)); break;
            case DT_JMPREL: tables[0] = reinterpret_cast<const ElfW(Rela)*>(address(d->d_un.d_ptr)); break;
            case DT_PLTRELSZ: sizes[0] = d->d_un.d_val; break;
            case DT_RELA: tables[1] = reinterpret_cast<const ElfW(Rela)*>(address(d->d_un.d_ptr)); break;
            case DT_RELASZ: sizes[1] = d->d_un.d_val; break;
            default: break;
        }
    }
    if (!symtab || !strtab) return 0;
    for (int t = 0; t < 2; ++t) {
        if (!tables[t]) continue;
        for (std::size_t k = 0; k < sizes[t] / sizeof(ElfW(Rela)); ++k) {
            const ElfW(Rela)& r = tables[t][k];
            const auto type = ELF64_R_TYPE(r.r_info);
            // Both of these kinds fill a slot with just the symbol's address, which a hook's
            // address can replace. Other kinds are left alone.
            if (type != R_X86_64_JUMP_SLOT && type != R_X86_64_GLOB_DAT) continue;
            const Hook* h = hook_for(strtab + symtab[ELF64_R_SYM(r.r_info)].st_name);
            if (!h) continue;
            const ElfW(Addr) slot = base + r.r_offset;
            out.push_back({reinterpret_cast<void**>(slot), h->hook, nullptr, slot >= relro_lo && slot < relro_hi});
        }
    }
    return 0;
}

void write_slot(void** slot, void* value, bool read_only) {
    static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // mprotect wants a page boundary: with 4096-byte pages, a slot at 0x7f0000003fd8 gives
    // 0x7f0000003000. A pointer-aligned slot lies within that one page.
    void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(slot) & ~(page - 1));
    if (read_only && ::mprotect(start, page, PROT_READ | PROT_WRITE) != 0)
        throw std::runtime_error("cannot make an import slot writable");
    // Other threads may be calling through this slot: the atomic store gives them the old address
    // or the new one, not a mix.
    __atomic_store_n(slot, value, __ATOMIC_SEQ_CST);
    if (read_only) ::mprotect(start, page, PROT_READ);
}

std::vector<Patch> active;
bool counting = false;

}  // namespace

Counting::Counting(bool record_sites) {
    if (counting) throw std::logic_error("allocation counting is already on");
    // Looked up by name, not read from a slot, since an import not yet called may still hold the
    // address of its lazy-binding stub.
    for (const Hook& h : hooks)
        if (!*h.real) *h.real = ::dlsym(RTLD_DEFAULT, h.symbol);
    // The unwinder loads itself on first use, which allocates: do that now.
    void* warm[4];
    backtrace(warm, 4);
    // want_sites is still false, so no hook is filing stacks and the table can be cleared without
    // the lock.
    for (Site& s : sites) s = Site{};
    sites_dropped = 0;

    Collect found;
    found.patches.reserve(256);
    dl_iterate_phdr(collect_object, &found);
    active = std::move(found.patches);
    for (Patch& p : active) {
        // A slot listed twice would save the hook here the second time. The destructor goes
        // backwards, so the first save, the true original, is written last.
        p.original = *p.slot;
        write_slot(p.slot, p.hook, p.read_only);
    }
    counting = true;
    // Zeroed once the slots are in place, so allocations caught during the patching are dropped
    // from the totals.
    calls = 0;
    bytes = 0;
    want_sites = record_sites;
}

Counting::~Counting() {
    want_sites = false;
    for (auto it = active.rbegin(); it != active.rend(); ++it) write_slot(it->slot, it->original, it->read_only);
    active.clear();
    counting = false;
}

Totals Counting::totals() const { return {calls.load(), bytes.load()}; }

namespace {

// One line per frame: the program's own frames through addr2line (it exports no symbols),
// the libraries' through their dynamic symbols.
std::vector<std::string> describe_frames(const std::vector<void*>& pcs) {
    std::vector<std::string> out(pcs.size(), "?");
    std::vector<std::size_t> own;
    Dl_info self{};
    ::dladdr(reinterpret_cast<void*>(&hook_malloc), &self);
    char text[512];
    // The process id is spelled out because addr2line is another process, where /proc/self/exe
    // would name its own binary.
    std::snprintf(text, sizeof text, "addr2line -Cfpe /proc/%d/exe", static_cast<int>(::getpid()));
    std::string command = text;
    for (std::size_t i = 0; i < pcs.size(); ++i) {
        Dl_info info{};
        // A return address: the call itself is the byte before.
        const auto pc = reinterpret_cast<uintptr_t>(pcs[i]) - 1;
        if (!::dladdr(reinterpret_cast<void*>(pc), &info) || !info.dli_fname) continue;
        const auto offset = static_cast<unsigned long long>(pc - reinterpret_cast<uintptr_t>(info.dli_fbase));
        if (info.dli_sname) {
            int status = 0;
            // Gives a malloc'd string, freed below, or null for a name that is not mangled, such
            // as a C function's; the raw name is printed then.
            char* plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
            std::snprintf(text, sizeof text, "%s (%s)", plain ? plain : info.dli_sname, info.dli_fname);
            std::free(plain);
        } else {
            std::snprintf(text, sizeof text, "%s +0x%llx", info.dli_fname, offset);
        }
        out[i] = text;
        if (info.dli_fbase == self.dli_fbase && !info.dli_sname) {
            own.push_back(i);
            std::snprintf(text, sizeof text, " 0x%llx", offset);
            command += text;
        }
    }
    if (own.empty()) return out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        // addr2line prints one line per address in the order given, so line k belongs to own[k].
        // If it cannot be run or prints fewer, the remaining frames keep their module and offset.
        for (std::size_t k = 0; k < own.size() && std::fgets(text, sizeof text, p); ++k) {
            text[std::strcspn(text, "\n")] = 0;
            out[own[k]] = text;
        }
        ::pclose(p);
    }
    return out;
}

}  // namespace

void Counting::print_sites(std::size_t max_sites) const {
    Nested guard;  // this report's own allocations are not counted
    std::vector<const Site*> seen;
    for (const Site& s : sites)
        if (s.hash != 0) seen.push_back(&s);
    std::sort(seen.begin(), seen.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
    std::fprintf(stderr, "%zu allocation call stacks", seen.size());
    if (uint64_t dropped = sites_dropped.load())
        std::fprintf(stderr, " (%llu calls not kept)", static_cast<unsigned long long>(dropped));
    std::fprintf(stderr, "\n");
    for (std::size_t i = 0; i < seen.size() && i < max_sites; ++i) {
        std::fprintf(stderr, "---- %llu calls\n", static_cast<unsigned long long>(seen[i]->count));
        std::vector<void*> pcs(seen[i]->pc, seen[i]->pc + seen[i]->frames);
        for (const std::string& line : describe_frames(pcs)) {
            // The benchmark library's frames below are the same for every stack.
            if (line.find("libbenchmark") != std::string::npos) break;
            std::fprintf(stderr, "    %s\n", line.c_str());
        }
    }
}

}  // namespace alloccount
