// Every header of the finance area includes this first. A file built for another area or for the
// kit stops here, whatever path it named the header by; the shell and the tests build for no
// area and include any. No include guard: each header repeats the check.
#if defined(KORVANE_AREA_RULES) && !defined(KORVANE_AREA_FINANCE)
#error "a finance header is included outside the finance area: share the piece through the kit or components"
#endif
