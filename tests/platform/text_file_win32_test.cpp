// Windows-only cases of the file layer.
