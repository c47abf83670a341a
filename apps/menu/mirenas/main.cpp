// Mirenas, the stub program: it ends as soon as it starts, shows nothing,
// reads and writes no file and takes no notice of its arguments.
int main() { return 0; }
