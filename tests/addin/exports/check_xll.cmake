# The XLL must load on a machine that has nothing but Windows, show nothing but its entry points, and carry no symbols
# or debugging sections.
execute_process(COMMAND ${OBJDUMP} -p -h ${XLL} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
string(TOLOWER "${imports}" imports)
string(REGEX MATCH "Name Pointer\\] Table\n(\t[^\n]+\n)+" exports "${headers}")
string(REGEX REPLACE "Name Pointer\\] Table|\t\\[[ 0-9]+\\]" "" exports "${exports}")
string(REGEX MATCHALL "[^ \n]+" exports "${exports}")
if(NOT imports OR NOT exports)
    message(FATAL_ERROR "Could not read the imports and exports of ${XLL}")
endif()

list(FILTER imports EXCLUDE REGEX " (kernel32|msvcrt|ucrtbase|user32|ole32|oleaut32|oleacc)\\.dll$")
list(FILTER exports EXCLUDE REGEX "^(xlAuto|xlAddInManagerInfo12$|xl_vj_|vj_engine_|vj_browser_)")
if(imports OR exports)
    message(FATAL_ERROR "Foreign imports: ${imports}\nStray exports: ${exports}")
endif()

string(REGEX MATCH "\n\tsymbols stripped\n" stripped "${headers}")
string(REGEX MATCHALL "\n +[0-9]+ [.]debug[^ ]*" debugging "${headers}")
if(NOT stripped OR debugging)
    message(FATAL_ERROR "Not stripped:${debugging}")
endif()
