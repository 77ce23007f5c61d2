# The manual page of lintorra-cli (configured by packaging/Install.cmake)
# tells every subcommand and option that its --help prints. The check is also
# shown pages with a fault, each made from the real one by a sed script, that
# it must report.
set(MANUAL_CHECK ${CMAKE_CURRENT_SOURCE_DIR}/manual/CheckManualPage.sh)
set(MANUAL_PAGE ${CMAKE_BINARY_DIR}/packaging/lintorra-cli.1)

add_test(NAME manual_page_lists_cli COMMAND sh ${MANUAL_CHECK} $<TARGET_FILE:lintorra-cli> ${MANUAL_PAGE})

function(manual_page_fault Name Sed Expected)
  set(Faulty ${CMAKE_CURRENT_BINARY_DIR}/manual/${Name}.1)
  add_test(NAME manual_page_lists_cli_fault_${Name}
           COMMAND sh -c [=[mkdir -p "$(dirname "$3")" && sed "$1" "$2" > "$3" && sh "$4" "$5" "$3"]=] sh
                   ${Sed} ${MANUAL_PAGE} ${Faulty} ${MANUAL_CHECK} $<TARGET_FILE:lintorra-cli>)
  set_tests_properties(manual_page_lists_cli_fault_${Name} PROPERTIES PASS_REGULAR_EXPRESSION "${Expected}")
endfunction()

# An option of two subcommands told for one of them only.
manual_page_fault(option_entry [=[/^\.SS render/,/^\.SS/{/^\.BI \\-\\-settings " FILE"$/d}]=]
                  "render --settings: no entry in its subsection")
manual_page_fault(option_synopsis [=[/^\.SH SYNOPSIS/,/^\.SH/{/^\.RB \[ \\-\\-jobs$/d}]=]
                  "convert --jobs: not in its SYNOPSIS entry")
manual_page_fault(subcommand_synopsis [=[/^\.SH SYNOPSIS/,/^\.SH/{/^\.B pens$/d}]=] "pens: no entry in SYNOPSIS")
manual_page_fault(subcommand_subsection [=[/^\.SS render/,/^\.SS/{/^\.SS render/d}]=]
                  "render: no subsection under SUBCOMMANDS")
manual_page_fault(exit_status [=[/^\.SH EXIT STATUS/,/^\.SH/s/^\.BR info :$/.BR show :/]=]
                  "info: not under EXIT STATUS")
