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

struct memo_contents {
    bool key_set;             // a start is remembered under the key below
    std::uint32_t readable;   // the key: how many bytes the list may be read for,
    char text[key_text_size]; // those bytes,
    edit_list_rules rules;    // and the rules
    edit_list_walk start;     // the walk state the start left
    std::size_t walks_known;  // slots filled, 0 to walk_slots
    std::size_t next_slot;    // where the next walk goes once all are filled
    remembered_walk walks[walk_slots];
};

bool enabled = true;
memo_contents memo{};
std::uint32_t recalls = 0;

bool can_be_key(const edit_list_text& text) {
    return text.readable > 0 && text.readable <= key_text_size;
}

bool is_key(const edit_list_state& s) {
    return enabled && memo.key_set && memo.readable == s.text.readable && memo.rules == s.rules &&
           std::memcmp(memo.text, s.text.list_text, s.text.readable) == 0;
}

bool worth_remembering(const walk_effects& effects) {
    return effects.blanks <= remembered_blanks_limit && effects.records_ended <= 1 &&
           effects.blanks_after_end <= remembered_blanks_limit;
}

} // namespace

void set_edit_list_memo_enabled(bool on) {
    enabled = on;
}

void reset_edit_list_memo() {
    memo = memo_contents{};
    recalls = 0;
}

std::uint32_t edit_list_memo_recalls() {
    return recalls;
}

const edit_list_walk* recall_edit_list_start(const edit_list_state& s) {
    if (!is_key(s)) {
        return nullptr;
    }
    recalls += 1;
    return &memo.start;
}

void remember_edit_list_start(const edit_list_state& s) {
    if (!enabled || !can_be_key(s.text)) {
        return;
    }
    memo.key_set = true;
    memo.readable = s.text.readable;
    std::memcpy(memo.text, s.text.list_text, s.text.readable);
    memo.rules = s.rules;
    memo.start = s.walk;
    memo.walks_known = 0;
    memo.next_slot = 0;
}

const remembered_walk* recall_edit_list_walk(const edit_list_state& s) {
    if (!is_key(s)) {
        return nullptr;
    }
    for (std::size_t i = 0; i < memo.walks_known; ++i) {
        if (memo.walks[i].before == s.walk) {
            recalls += 1;
            return &memo.walks[i];
        }
    }
    return nullptr;
}

void remember_edit_list_walk(const edit_list_state& s, const edit_list_walk& before,
                             const walk_effects& effects) {
    if (!is_key(s) || !worth_remembering(effects)) {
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
}

} // namespace arith
