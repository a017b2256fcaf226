#include "conout/edit_list_memo.hpp"

#include <cstddef>
#include <cstring>

namespace arith {

namespace {

// Lists longer than this are walked every time.
constexpr std::size_t key_text_size = 32;
// The walks of one list: the item's and the end operation's of a one-item
// statement, the one that goes round the list in a statement of many items,
// and one more for lists whose items start from more than one state.
constexpr std::size_t walk_slots = 4;
// Walks that put more blanks than this, or go round the list more than once,
// are not worth remembering.
constexpr std::uint64_t remembered_blanks_limit = 1u << 20;

// The remembered walk states a walk may start from, by number: the start's,
// then the state each slot's walk left.
constexpr std::uint8_t start_origin = 0;
constexpr std::size_t origin_count = 1 + walk_slots;
constexpr std::uint8_t unknown_origin = 0xFF;

std::uint8_t origin_after(std::size_t slot) {
    return static_cast<std::uint8_t>(1 + slot);
}

struct memo_contents {
    bool key_set;             // a start is remembered under the key below
    std::uint32_t readable;   // the key: how many bytes the list may be read for,
    char text[key_text_size]; // those bytes,
    edit_list_rules rules;    // and the rules
    edit_list_walk start;     // the walk state the start left
    std::size_t walks_known;  // slots filled, 0 to walk_slots
    std::size_t next_slot;    // where the next walk goes once all are filled
    remembered_walk walks[walk_slots];
    // links[origin][cleared]: the slot, plus 1, whose walk starts from the
    // state numbered `origin` (with data_seen false when `cleared`), or 0.
    // Each was found by comparing whole states; all are dropped when a slot
    // is filled anew.
    std::uint8_t links[origin_count][2];
};

// What the memo knows of the statement that runs.
struct statement_view {
    bool keyed;          // its list and rules are the memo's key
    std::uint8_t origin; // the remembered state the walk state equals, or unknown_origin
    bool cleared;        // ... except for data_seen, set false since
    // The remembered walk state that `s.walk` stands for but does not hold
    // yet (the start's, or the one the end operation's walk left), or nullptr.
    const edit_list_walk* deferred;
};

constexpr statement_view unknown_statement{
    .keyed = false, .origin = unknown_origin, .cleared = false, .deferred = nullptr};

bool enabled = true;
bool checking = false;
memo_contents memo{};
statement_view view = unknown_statement;
std::uint32_t recalls = 0;
std::uint32_t checks = 0;
std::uint32_t disagreements = 0;

bool can_be_key(const edit_list_text& text) {
    return text.readable > 0 && text.readable <= key_text_size;
}

bool is_key(const edit_list_state& s) {
    return enabled && memo.key_set && memo.readable == s.text.readable && memo.rules == s.rules &&
           std::memcmp(memo.text, s.text.list_text, s.text.readable) == 0;
}

// The slot whose walk starts from a state equal to `s.walk`, or walk_slots.
// At most one does: a walk is remembered only when none of them matched.
std::size_t slot_starting_at(const edit_list_state& s) {
    for (std::size_t i = 0; i < memo.walks_known; ++i) {
        if (memo.walks[i].before == s.walk) {
            return i;
        }
    }
    return walk_slots;
}

// The walk state put off copied in, where there is one.
void take_deferred_walk_state(edit_list_state& s) {
    if (view.deferred != nullptr) {
        s.walk = *view.deferred;
        view.deferred = nullptr;
    }
}

// A recall made through the key checked at the start and a link, against
// the plain one: the key compared again, the state compared with each slot.
// A walk state put off is copied in first, so that the whole state is
// compared.
void check_recall(edit_list_state& s, std::size_t slot) {
    take_deferred_walk_state(s);
    checks += 1;
    if (!is_key(s) || slot_starting_at(s) != slot) {
        disagreements += 1;
    }
}

// The walk state is about to become a copy of `slot`'s after state.
const remembered_walk* enter(std::size_t slot) {
    recalls += 1;
    view.origin = origin_after(slot);
    view.cleared = false;
    view.deferred = nullptr; // the caller replaces the walk state whole
    return &memo.walks[slot];
}

// The walk found the plain way, by comparing the walk state with the one
// each slot starts from; a link is kept from the state the memo knew. Out of
// line, so that a walk found through a link does not pay for its registers
// (a gain within the bench's noise, under 1 ns a statement).
[[gnu::noinline]] const remembered_walk* recall_by_comparing(edit_list_state& s) {
    take_deferred_walk_state(s);
    const std::size_t slot = slot_starting_at(s);
    if (checking && !is_key(s)) {
        disagreements += 1;
    }
    if (slot == walk_slots) {
        return nullptr;
    }
    if (view.origin != unknown_origin) {
        memo.links[view.origin][view.cleared ? 1 : 0] = static_cast<std::uint8_t>(slot + 1);
    }
    return enter(slot);
}

bool worth_remembering(const walk_effects& effects) {
    return effects.blanks <= remembered_blanks_limit && effects.records_ended <= 1 &&
           effects.blanks_after_end <= remembered_blanks_limit;
}

} // namespace

void set_edit_list_memo_enabled(bool on) {
    enabled = on;
    if (!on) {
        take_deferred_walk_state(edit_list);
        view = unknown_statement;
    }
}

void reset_edit_list_memo() {
    take_deferred_walk_state(edit_list);
    memo = memo_contents{};
    view = unknown_statement;
    recalls = 0;
    checks = 0;
    disagreements = 0;
}

std::uint32_t edit_list_memo_recalls() {
    return recalls;
}

void set_edit_list_memo_checking(bool on) {
    checking = on;
}

std::uint32_t edit_list_memo_checks() {
    return checks;
}

std::uint32_t edit_list_memo_disagreements() {
    return disagreements;
}

// The start's state is copied in at once when recalled, `s.walk =
// memo.start;`, in the plain form; putting it off saves about 2 to 4 ns a
// statement of one item, whose first walk replaces it.
bool recall_edit_list_start(const edit_list_state& s) {
    if (!is_key(s)) {
        view = unknown_statement;
        return false;
    }
    recalls += 1;
    view = statement_view{
        .keyed = true, .origin = start_origin, .cleared = false, .deferred = &memo.start};
    return true;
}

bool edit_list_start_deferred() {
    return view.deferred == &memo.start;
}

bool edit_list_walk_state_deferred() {
    return view.deferred != nullptr;
}

// The end operation's walk leaves a state that nothing reads before the next
// start replaces it whole; the plain form copies it in, `s.walk =
// known->after;`, as after an item's walk.
void put_off_edit_list_walk_state(const remembered_walk& known) {
    view.deferred = &known.after;
}

void take_deferred_edit_list_walk_state(edit_list_state& s) {
    take_deferred_walk_state(s);
}

void remember_edit_list_start(const edit_list_state& s) {
    if (!enabled || !can_be_key(s.text)) {
        view = unknown_statement;
        return;
    }
    memo.key_set = true;
    memo.readable = s.text.readable;
    std::memcpy(memo.text, s.text.list_text, s.text.readable);
    memo.rules = s.rules;
    memo.start = s.walk;
    memo.walks_known = 0;
    memo.next_slot = 0;
    std::memset(memo.links, 0, sizeof memo.links);
    view = statement_view{
        .keyed = true, .origin = start_origin, .cleared = false, .deferred = nullptr};
}

const remembered_walk* recall_edit_list_walk(edit_list_state& s) {
    // The plain test of the key on every walk, `if (!is_key(s)) return
    // nullptr;`, and the search below on every walk, cost 16 ns a statement
    // of one item (69 against 53 ns) over the bench's values.
    if (!view.keyed) {
        return nullptr;
    }
    if (view.origin != unknown_origin) {
        const std::uint8_t link = memo.links[view.origin][view.cleared ? 1 : 0];
        if (link != 0) {
            const std::size_t slot = link - 1u;
            if (checking) {
                check_recall(s, slot);
            }
            return enter(slot);
        }
    }
    return recall_by_comparing(s);
}

void remember_edit_list_walk(const edit_list_state& s, const edit_list_walk& before,
                             const walk_effects& effects) {
    if (!view.keyed || !worth_remembering(effects)) {
        view.origin = unknown_origin;
        return;
    }
    std::size_t slot = memo.walks_known;
    if (slot < walk_slots) {
        memo.walks_known += 1;
    } else {
        slot = memo.next_slot;
        memo.next_slot = (memo.next_slot + 1) % walk_slots;
    }
    memo.walks[slot] = remembered_walk{.before = before, .effects = effects, .after = s.walk};
    // A link names a slot by number, and this one now holds another walk.
    std::memset(memo.links, 0, sizeof memo.links);
    // The memo knew what the walk started from, unless that was the state
    // the walk just replaced left.
    if (view.origin != unknown_origin && view.origin != origin_after(slot)) {
        memo.links[view.origin][view.cleared ? 1 : 0] = static_cast<std::uint8_t>(slot + 1);
    }
    view.origin = origin_after(slot);
    view.cleared = false;
}

void forget_edit_list_walk_state() {
    view.origin = unknown_origin;
}

void note_edit_list_data_seen_cleared() {
    view.cleared = true;
}

} // namespace arith
