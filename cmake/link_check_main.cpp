// The entry point of a link check of one folder's library: the library is
// linked whole around it, with only the folders below, so that a reference
// it makes into a folder above is reported by the linker. Nothing runs it.
int main() {
    return 0;
}
