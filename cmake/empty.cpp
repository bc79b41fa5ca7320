// Gives a target that only holds a precompiled header or other targets' objects a file to compile.
