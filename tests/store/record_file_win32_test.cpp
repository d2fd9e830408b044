// Windows-only cases of the record file.
