a = ({null: 1});
