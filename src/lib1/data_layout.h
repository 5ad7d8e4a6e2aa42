#pragma once
// Which generation of the data model an object writes. The demonstration
// bridge still speaks the older documents: no appointment reason and no
// mobile number in what it writes. Reading needs no such choice: the element
// names alone decide.

enum class DataLayout {
    Current,
    Older,
};
