# shellcheck shell=bash
# The one reader of cases.txt and the stop that ends a long script, sourced
# by the scripts that write, run and check the cross-architecture runs.
# Sourcing it only defines them.

# A long script ends with this stop, so that a statement which ends the run
# early (and leaves the rest untested) shows: a run of it that finishes
# writes the message last, as its final record.
last_message='all statements ran'
# shellcheck disable=SC2034 # used by the scripts that source this
last_statement="stop \"$last_message\""

#   each_case FUNCTION
#
# calls FUNCTION NAME ARGUMENT... once per case, in the file's order. The
# arguments are the driver's: the case's options, then "-e STATEMENT" for
# each of its statements, blanks around each field dropped. FUNCTION may read
# standard input; cases.txt comes in on a descriptor of its own.

each_case() {
  local callback=$1 line name statement i
  local fields=() options=() statements=()
  while IFS= read -r -u 9 line; do
    case "$line" in '' | '#'*) continue ;; esac
    IFS='|' read -r -a fields <<<"$line"
    name=${fields[0]// /}
    read -r -a options <<<"${fields[1]:-}"
    statements=()
    for ((i = 2; i < ${#fields[@]}; i++)); do
      statement=${fields[i]}
      statement=${statement#"${statement%%[! ]*}"}
      statement=${statement%"${statement##*[! ]}"}
      statements+=(-e "$statement")
    done
    "$callback" "$name" "${options[@]}" "${statements[@]}"
  done 9<"${BASH_SOURCE[0]%/*}/cases.txt"
}
