// The target that compiles cmake/pch.h for every other target.
