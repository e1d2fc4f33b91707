// Writes each argument on its own line, NUL-separated, to the file named first.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 3;
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 4;
    for (int i = 2; i < argc; ++i) {
        std::fputs(argv[i], f);
        std::fputc('\0', f);
    }
    std::fclose(f);
    return 7;
}
