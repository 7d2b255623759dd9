// Keeps the framework library non-empty while its folders fill up.
