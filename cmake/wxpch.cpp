// Translation unit that carries the shared precompiled wxWidgets headers.
