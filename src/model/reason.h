// Readers here report why they refuse something as one line of text in a
// caller's buffer; this writes that line.
#ifndef FIELD_REASON_H
#define FIELD_REASON_H

// Formats the reason into why (printf-style) and returns false, so that a
// reader can "return fail(why, why_size, ...)".
bool fail(char *why, int why_size, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

#endif
