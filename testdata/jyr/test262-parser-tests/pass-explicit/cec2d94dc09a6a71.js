a = ({catch() {}, throw() {}});
